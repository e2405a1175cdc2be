# cmake -DBUILD_DIR=... -DSTAGE=... -P Stage.cmake
# Installs the build into an empty staging root, as `cmake --install` does for a user.
file(REMOVE_RECURSE "${STAGE}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${STAGE}" RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()
