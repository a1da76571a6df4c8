# tavro_add_resources(TARGET RCFILE): compiles a resource script with llvm-rc and
# embeds the .res in TARGET (filled in with the resource reader).
function(tavro_add_resources target rcfile)
endfunction()
