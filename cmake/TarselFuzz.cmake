# Fuzzing build (TARSEL_FUZZ=ON): every library and program is built with
# AddressSanitizer, and with clang also with libFuzzer's coverage
# instrumentation. Use a build folder of its own.
set(TARSEL_LIBFUZZER OFF)
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  set(TARSEL_LIBFUZZER ON)
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
add_compile_options(-fsanitize=address -fno-omit-frame-pointer -g)
add_link_options(-fsanitize=address)
