# A fuzz configuration instruments every library with the fuzzer's coverage
# and with AddressSanitizer and UndefinedBehaviorSanitizer, so the fuzz
# targets link the same libraries as the program instead of compiling their
# sources again. Only the targets themselves link libFuzzer's main.
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "PIXMETRA_FUZZ needs clang: configure with CXX=clang++")
endif()
if(PIXMETRA_SANITIZE OR PIXMETRA_TSAN)
    message(FATAL_ERROR "PIXMETRA_FUZZ brings its own sanitizers; leave PIXMETRA_SANITIZE and PIXMETRA_TSAN off")
endif()
add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
                    -fno-omit-frame-pointer)
add_link_options(-fsanitize=address,undefined)
