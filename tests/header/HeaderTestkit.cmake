# Byte builder and sample headers, shared by the tests, the fuzzers' seed
# writers and the command-line benchmark's DNG writer; plain C++, no test
# framework, so a benchmark build without the tests has it too.
add_library(pixmetra_header_testkit STATIC
    ${CMAKE_CURRENT_LIST_DIR}/HeaderFixtures.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DngFixtures.cpp)
target_link_libraries(pixmetra_header_testkit PUBLIC pixmetra_root)
