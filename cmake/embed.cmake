# tavro_embed_files(TARGET SYMBOL BASE FILE...): compiles the files below BASE into
# TARGET as the table `extern const EmbeddedFile SYMBOL[]` (common/embedded_file.h).
# The generation has one custom target of its own, so parallel builds run it once.
set(TAVRO_EMBED_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/embed_files.cmake)

function(tavro_embed_files target symbol base)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${symbol}.cpp)
  set(deps "")
  foreach(name IN LISTS ARGN)
    list(APPEND deps ${base}/${name})
  endforeach()
  string(REPLACE ";" "\\;" files "${ARGN}")
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -DOUT=${out} -DSYMBOL=${symbol} -DBASE=${base}
            "-DFILES=${files}" -P ${TAVRO_EMBED_SCRIPT}
    DEPENDS ${deps} ${TAVRO_EMBED_SCRIPT}
    COMMENT "Embedding ${symbol}"
    VERBATIM)
  add_custom_target(${symbol}_gen DEPENDS ${out})
  add_dependencies(${target} ${symbol}_gen)
  target_sources(${target} PRIVATE ${out})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/common)
endfunction()
