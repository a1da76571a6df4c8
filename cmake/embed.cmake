# tavro_embed_files(TARGET SYMBOL BASE FILE...): compiles the files below BASE into
# TARGET as the table `extern const EmbeddedFile SYMBOL[]` (common/embedded_file.h).
# The generation has one custom target of its own, so parallel builds run it once;
# it and the generated source are named after TARGET and SYMBOL, so several targets
# may each embed a table of the same name.
set(TAVRO_EMBED_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/embed_files.cmake)

function(tavro_embed_files target symbol base)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${target}_${symbol}.cpp)
  set(deps "")
  foreach(name IN LISTS ARGN)
    list(APPEND deps ${base}/${name})
  endforeach()
  # The names cross to the script joined by "|", which no file name here holds.
  string(REPLACE ";" "|" files "${ARGN}")
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -DOUT=${out} -DSYMBOL=${symbol} -DBASE=${base}
            "-DFILES=${files}" -P ${TAVRO_EMBED_SCRIPT}
    DEPENDS ${deps} ${TAVRO_EMBED_SCRIPT}
    COMMENT "Embedding ${symbol}"
    VERBATIM)
  add_custom_target(${target}_${symbol}_gen DEPENDS ${out})
  add_dependencies(${target} ${target}_${symbol}_gen)
  target_sources(${target} PRIVATE ${out})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/common)
endfunction()
