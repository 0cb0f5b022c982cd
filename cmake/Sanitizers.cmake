# Sanitizer and fuzz builds. Both instrument every target of the build, the project's own
# libraries included, so that a report points at the line that went wrong.
#
#   -DQV_SANITIZE=address   AddressSanitizer (leaks included) with UndefinedBehaviorSanitizer
#   -DQV_SANITIZE=thread    ThreadSanitizer
#   -DQV_FUZZ=ON            the libFuzzer targets of fuzz/ (clang only), with address as well
#
# scripts/sanitize and scripts/fuzz set the sanitizers' options and the suppression files in
# tests/sanitizers/ (third-party libraries only) for the runs.

set(QV_SANITIZE "" CACHE STRING "Sanitizers to build with: address (with undefined) or thread")
set_property(CACHE QV_SANITIZE PROPERTY STRINGS "" address thread)
option(QV_FUZZ "Build the fuzz targets of fuzz/ with libFuzzer (needs clang)" OFF)

if(QV_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "QV_FUZZ needs clang's libFuzzer: configure with CXX=clang++")
  endif()
  if(QV_SANITIZE STREQUAL "thread")
    message(FATAL_ERROR "QV_FUZZ runs with QV_SANITIZE=address, not thread")
  endif()
  set(QV_SANITIZE address CACHE STRING "" FORCE)
  # Coverage for the fuzzer in every library (test programs leave it out: cmake/Modules.cmake);
  # only the fuzz targets link its main().
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

if(QV_SANITIZE STREQUAL "address")
  set(qv_sanitize_flags -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
elseif(QV_SANITIZE STREQUAL "thread")
  set(qv_sanitize_flags -fsanitize=thread -fno-omit-frame-pointer)
elseif(NOT QV_SANITIZE STREQUAL "")
  message(FATAL_ERROR "QV_SANITIZE is address, thread or empty, not '${QV_SANITIZE}'")
endif()

if(qv_sanitize_flags)
  add_compile_options(${qv_sanitize_flags})
  add_link_options(${qv_sanitize_flags})
endif()

# qv_fuzz_target(<Name> LIBS libs...)
# fuzz_<Name> from fuzz/<Name>Fuzz.cpp; its seed corpus is fuzz/corpus/<Name>/. The target
# qv_fuzz builds them all; scripts/fuzz runs them.
if(QV_FUZZ)
  add_custom_target(qv_fuzz)
endif()
function(qv_fuzz_target name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  if(NOT QV_FUZZ)
    return()
  endif()
  add_executable(fuzz_${name} ${CMAKE_SOURCE_DIR}/fuzz/${name}Fuzz.cpp)
  target_link_libraries(fuzz_${name} PRIVATE ${ARG_LIBS})
  target_include_directories(fuzz_${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_compile_options(fuzz_${name} PRIVATE ${QV_WARNINGS})
  target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
  add_dependencies(qv_fuzz fuzz_${name})
endfunction()
