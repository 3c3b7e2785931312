# Runs one shard of a QtTest program: every SHARDS-th of its test functions, from the SHARD-th
# (1-based), each with all its data rows, with VELMORA_TEST_SHARD set to SHARD. Fails as the
# program fails.
#   cmake -DPROGRAM=path -DSHARD=k -DSHARDS=n -P run_shard.cmake
execute_process(COMMAND ${PROGRAM} -functions
    OUTPUT_VARIABLE listed RESULT_VARIABLE listing)
if(NOT listing EQUAL 0)
    message(FATAL_ERROR "${PROGRAM} -functions failed: ${listing}")
endif()
string(REGEX MATCHALL "[A-Za-z_][A-Za-z0-9_]*\\(\\)" functions "${listed}")
set(picked)
set(index 0)
foreach(function IN LISTS functions)
    math(EXPR slot "${index} % ${SHARDS} + 1")
    if(slot EQUAL SHARD)
        string(REPLACE "()" "" function "${function}")
        list(APPEND picked ${function})
    endif()
    math(EXPR index "${index} + 1")
endforeach()
if(NOT picked)
    message(FATAL_ERROR "shard ${SHARD} of ${SHARDS} of ${PROGRAM} has no test function")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E env VELMORA_TEST_SHARD=${SHARD} ${PROGRAM} ${picked}
    RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${PROGRAM} ${picked}: ${result}")
endif()
