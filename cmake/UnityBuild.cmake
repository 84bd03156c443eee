# peltaro_unity(TARGET BATCH) compiles TARGET's sources BATCH at a time as one file each (a unity
# build; BATCH 0 puts them all in one). Most of the compile time of a small source file goes into
# parsing and instantiating the large header libraries it includes (Qt, CLI11, nlohmann/json,
# GoogleTest): a batch parses them once and emits each of their inline functions once. Names at
# file scope (anonymous namespaces included) must then differ between the files of a target.
# -DPELTARO_UNITY=OFF compiles file by file.
option(PELTARO_UNITY "Compile the sources of the larger targets in batches (unity build)" ON)
function(peltaro_unity target batch)
    if(PELTARO_UNITY)
        set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${batch})
    endif()
endfunction()
