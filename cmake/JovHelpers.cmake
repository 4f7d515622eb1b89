# jov_logic_library(<name> DIR <folder> LINKS <targets...>)
# A subsystem's logic: every .cpp directly in the folder (never its ui/ subfolder).
function(jov_logic_library name)
  cmake_parse_arguments(ARG "" "DIR" "LINKS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp ${ARG_DIR}/*.h)
  # The two executables' entry points live in app/ beside its logic.
  list(FILTER srcs EXCLUDE REGEX "/(main|jovctl)\\.cpp$")
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_LINKS})
endfunction()

# jov_add_test(<name> SOURCES <files...> LINKS <targets...> LABELS <label>)
# Registers one GoogleTest executable; every test runs offscreen.
function(jov_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINKS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LINKS} jov_test_support GTest::gtest)
  # The test main fixes the time zone and locale itself (discovery runs outside ctest).
  # One label per program: the discovery script cannot carry a list value.
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS "${ARG_LABELS}" ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()
