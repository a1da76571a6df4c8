# tavro_add_resources(TARGET RCFILE [SYMBOL name] [DEPENDS file...]): compiles the
# resource script RCFILE with llvm-rc into a .res file in the binary folder and
# embeds it in TARGET as a one-entry table `extern const EmbeddedFile SYMBOL[]`.
# SYMBOL defaults to tavro_program_resources, which the platform's FindResourceW
# reads (platform/resources.cpp); tests give other names to hold several .res files.
#
# llvm-rc preprocesses through clang, so the script may #include the headers of
# common/ and of its own folder; icons are looked up in resources/icons/. The .res
# is rebuilt when the script, any of those headers, any icon or a DEPENDS file
# changes. Compiling and embedding share the one custom target of the embedding.
# The script's path follows "--": llvm-rc takes any word starting with "/" as an
# option, so an absolute path such as /check/... would be read as the /C option.
find_program(TAVRO_LLVM_RC NAMES llvm-rc llvm-rc-16 llvm-rc-15 llvm-rc-14
  DOC "The resource compiler for the programs' .rc scripts")

function(tavro_add_resources target rcfile)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "SYMBOL" "DEPENDS")
  if(NOT TAVRO_LLVM_RC)
    message(FATAL_ERROR "llvm-rc not found: it compiles the resource scripts (install llvm)")
  endif()
  if(NOT arg_SYMBOL)
    set(arg_SYMBOL tavro_program_resources)
  endif()
  get_filename_component(rc ${rcfile} ABSOLUTE)
  get_filename_component(rcdir ${rc} DIRECTORY)
  get_filename_component(rcname ${rc} NAME_WE)
  set(resname ${target}_${rcname}.res)
  set(res ${CMAKE_CURRENT_BINARY_DIR}/${resname})
  set(icons ${PROJECT_SOURCE_DIR}/resources/icons)
  file(GLOB headers CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/common/*.h ${rcdir}/*.h)
  file(GLOB icon_files CONFIGURE_DEPENDS ${icons}/*.ico)
  add_custom_command(
    OUTPUT ${res}
    COMMAND ${TAVRO_LLVM_RC} -I ${PROJECT_SOURCE_DIR}/common -I ${rcdir} -I ${icons}
            -FO ${res} -- ${rc}
    DEPENDS ${rc} ${headers} ${icon_files} ${arg_DEPENDS}
    COMMENT "Compiling resources ${rcname}.rc for ${target}"
    VERBATIM)
  tavro_embed_files(${target} ${arg_SYMBOL} ${CMAKE_CURRENT_BINARY_DIR} ${resname})
endfunction()
