# The project's own compile and link options: every target of the project
# links quorvel_options, and quorvel_check_targets, run at the end of the
# top-level CMakeLists.txt, makes sure none is left out. They are not set for
# the directory, so third-party builds keep their own, and the code Qt's moc
# generates is spared the stricter warnings.

set(QUORVEL_STRICT_WARNINGS -Wshadow -Wconversion -Wsign-conversion
    -Wold-style-cast -Wmissing-declarations)

add_library(quorvel_options INTERFACE)
target_compile_options(quorvel_options INTERFACE -Wall -Wextra
                       ${QUORVEL_STRICT_WARNINGS})
if(WIN32)
  # One file with no DLL beside it: the MinGW runtime goes inside.
  target_link_options(quorvel_options INTERFACE -static)
endif()
if(QUORVEL_SANITIZE)
  target_compile_options(quorvel_options INTERFACE
    -fsanitize=address,undefined -fno-omit-frame-pointer
    -fno-sanitize-recover=undefined)
  target_link_options(quorvel_options INTERFACE -fsanitize=address,undefined)
endif()

# The moc code of target, generated into its build directory, without the
# stricter warnings.
function(quorvel_spare_generated_code target)
  set(relaxed "")
  foreach(warning IN LISTS QUORVEL_STRICT_WARNINGS)
    string(REPLACE "-W" "-Wno-" warning "${warning}")
    list(APPEND relaxed "${warning}")
  endforeach()
  get_target_property(binary_dir ${target} BINARY_DIR)
  set_source_files_properties(
    ${binary_dir}/${target}_autogen/mocs_compilation.cpp
    TARGET_DIRECTORY ${target} PROPERTIES COMPILE_OPTIONS "${relaxed}")
endfunction()

# Fails the configuration when a target built from the project's sources
# below dir does not link quorvel_options; spares the moc code of those that
# have it.
function(quorvel_check_targets dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    get_target_property(imported ${target} IMPORTED)
    if(imported OR NOT type MATCHES "^(EXECUTABLE|(STATIC|SHARED|MODULE|OBJECT)_LIBRARY)$")
      continue()
    endif()
    # Qt's own generated targets (resources, plugin imports) are not ours.
    get_target_property(sources ${target} SOURCES)
    list(FILTER sources INCLUDE REGEX "^${CMAKE_SOURCE_DIR}/|^[^/]")
    list(FILTER sources EXCLUDE REGEX "^${CMAKE_BINARY_DIR}/")
    if(NOT sources)
      continue()
    endif()
    get_target_property(libraries ${target} LINK_LIBRARIES)
    if(NOT quorvel_options IN_LIST libraries)
      message(FATAL_ERROR "${target} does not link quorvel_options")
    endif()
    get_target_property(automoc ${target} AUTOMOC)
    if(automoc)
      quorvel_spare_generated_code(${target})
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    quorvel_check_targets(${subdir})
  endforeach()
endfunction()
