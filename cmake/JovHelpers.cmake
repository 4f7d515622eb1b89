# Every folder of src/ is one library and links only the layers below it, so an include
# that crosses the layering the wrong way fails to build (see the README's Layout section).

# jov_logic_library(<name> [DIR <folder>] LINKS <targets...>)
# A folder's logic: every .cpp/.h directly in the folder (never its ui/ subfolder). No Qt
# Widgets here. A folder without logic yet gives an interface library, so the layers above
# can already link it.
function(jov_logic_library name)
  cmake_parse_arguments(ARG "" "DIR" "LINKS" ${ARGN})
  if(NOT ARG_DIR)
    set(ARG_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  file(GLOB srcs CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp ${ARG_DIR}/*.h)
  # The two executables' entry points live in app/ beside its logic.
  list(FILTER srcs EXCLUDE REGEX "/(main|jovctl)\\.cpp$")
  _jov_library(${name} "${srcs}" "${ARG_LINKS}")
endfunction()

# jov_ui_library(<name> [DIR <folder>] LINKS <targets...>)
# A folder's windows (its ui/ subfolder): Qt Widgets on top of the links given.
function(jov_ui_library name)
  cmake_parse_arguments(ARG "" "DIR" "LINKS" ${ARGN})
  if(NOT ARG_DIR)
    set(ARG_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  file(GLOB srcs CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp ${ARG_DIR}/*.h ${ARG_DIR}/*.qrc)
  _jov_library(${name} "${srcs}" "${ARG_LINKS};Qt6::Widgets;Qt6::Gui")
endfunction()

function(_jov_library name srcs links)
  if(srcs)
    add_library(${name} STATIC ${srcs})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${links})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${links})
  endif()
endfunction()

# jov_test_folder(LINKS <targets...> [UI_LINKS <targets...>])
# Registers the tests of one folder of tests/ (named like the src/ folder it tests):
#   *_test.cpp    logic tests                        -> test_<folder>    (unit)
#   *_dbtest.cpp  tests run on SQLite and PostgreSQL -> dbtest_<folder>  (pg)
#   *_uitest.cpp  window tests, offscreen            -> uitest_<folder>  (gui)
# Logic and database tests link LINKS only and run without a window system; window tests
# link UI_LINKS. Linking nothing else makes each test build prove the layering too.
function(jov_test_folder)
  cmake_parse_arguments(ARG "" "" "LINKS;UI_LINKS" ${ARGN})
  get_filename_component(dir ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  file(GLOB unit CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  file(GLOB db CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_dbtest.cpp)
  file(GLOB ui CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_uitest.cpp)
  if(unit)
    jov_add_test(test_${dir} SOURCES ${unit} LINKS ${ARG_LINKS} jov_test_main LABELS unit)
  endif()
  if(db)
    jov_add_test(dbtest_${dir} SOURCES ${db} LINKS ${ARG_LINKS} jov_test_main LABELS pg)
  endif()
  if(ui)
    jov_add_test(uitest_${dir} SOURCES ${ui} LINKS ${ARG_UI_LINKS} jov_test_main_gui LABELS gui)
  endif()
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
