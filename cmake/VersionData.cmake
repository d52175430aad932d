include_guard(GLOBAL)
# brenmar_add_version_data(TARGET): puts the version data inside the target's executable file.
function(brenmar_add_version_data target)
endfunction()
