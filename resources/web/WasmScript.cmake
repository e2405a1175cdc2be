# cmake -DINPUT=FILE.wasm -DOUTPUT=FILE.wasm.js -P WasmScript.cmake
# Writes the program's WebAssembly as a script, its bytes in base64: what the
# page loads in place of the .wasm when it is opened from a file, where the
# browser lets it fetch nothing but lets it run scripts beside it.
execute_process(COMMAND base64 -w0 "${INPUT}" OUTPUT_VARIABLE bytes RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "base64 could not read ${INPUT}")
endif()
file(WRITE "${OUTPUT}" "var ZorvantaWasm = \"${bytes}\";\n")
