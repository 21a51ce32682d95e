# Common settings for every Zunel target.
function(zunel_target_defaults target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
  target_compile_definitions(${target} PRIVATE QT_NO_KEYWORDS QT_NO_CONTEXTLESS_CONNECT
                                               QT_NO_CAST_FROM_ASCII)
  if(ZUNEL_SANITIZE)
    # GCC's "undefined" leaves out float-to-integer casts that overflow; they are named here.
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined,float-cast-overflow
                                             -fno-omit-frame-pointer
                                             -fno-sanitize-recover=undefined,float-cast-overflow)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined,float-cast-overflow)
  endif()
  if(ZUNEL_FUZZ)
    # Coverage for the fuzzer in every library; the fuzz targets add libFuzzer's own main.
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link,address,undefined
                                             -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
endfunction()

# zunel_library(name SOURCES ... LIBS ...): one static library per subsystem folder.
function(zunel_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_LIBS})
  zunel_target_defaults(${name})
endfunction()

# zunel_test(name SOURCES ... LIBS ... [GUI]): a GoogleTest program registered with CTest.
# GUI tests get QT_QPA_PLATFORM=offscreen both at discovery and at run time.
function(zunel_test name)
  cmake_parse_arguments(ARG "GUI" "" "SOURCES;LIBS;PROPERTIES" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_compile_definitions(${name} PRIVATE ZUNEL_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  if(ZUNEL_SANITIZE)
    # A test whose worth is its size (a million rows) runs in the plain build only.
    target_compile_definitions(${name} PRIVATE ZUNEL_SANITIZED_BUILD)
  endif()
  zunel_target_defaults(${name})
  # Tests compare against many plain literals; implicit ASCII conversion keeps them readable.
  target_compile_options(${name} PRIVATE -UQT_NO_CAST_FROM_ASCII)
  if(ARG_GUI)
    set(props ENVIRONMENT QT_QPA_PLATFORM=offscreen)
  else()
    set(props "")
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ${props} ${ARG_PROPERTIES} LABELS ${name})
endfunction()

# The libraries below the window know no widget: the index, the live session and the plain
# commands of the companion run on a machine without a display, and their tests without a GUI
# application. A link that would pull a widget library into one of them stops the configure.
function(zunel_collect_links target out)
  set(seen ${${out}})
  if(NOT TARGET ${target} OR target IN_LIST seen)
    set(${out} ${seen} PARENT_SCOPE)
    return()
  endif()
  list(APPEND seen ${target})
  get_target_property(links ${target} INTERFACE_LINK_LIBRARIES)
  if(links)
    foreach(link IN LISTS links)
      if(link MATCHES "^\\$<LINK_ONLY:(.+)>$")
        set(link ${CMAKE_MATCH_1})
      endif()
      zunel_collect_links(${link} seen)
    endforeach()
  endif()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

function(zunel_require_no_widgets)
  foreach(target IN LISTS ARGN)
    set(links "")
    zunel_collect_links(${target} links)
    foreach(forbidden Qt6::Widgets Qt6::PrintSupport QCustomPlotQt6::QCustomPlotQt6 zunel_chartview
                      zunel_printout zunel_ui)
      if(forbidden IN_LIST links)
        message(FATAL_ERROR "${target} links ${forbidden}: the layers below the window know no widget")
      endif()
    endforeach()
  endforeach()
endfunction()
