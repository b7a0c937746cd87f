# The LV2 front-end: a bundle folder Skarnel.lv2 in the build tree holding the
# DSP binary, the UI binary and the Turtle files, which a native generator
# writes from the parameter table and the factory bank. The generator must
# run on the build machine, so only native Linux builds make the bundle.
if(WIN32 OR CMAKE_CROSSCOMPILING)
  return()
endif()

set(SKARNEL_LV2_BUNDLE_NAME Skarnel.lv2)
# A folder of its own, so LV2_PATH can name it without other build output.
set(SKARNEL_LV2_PATH "${PROJECT_BINARY_DIR}/lv2")
set(SKARNEL_LV2_BUNDLE "${SKARNEL_LV2_PATH}/${SKARNEL_LV2_BUNDLE_NAME}")
set(SKARNEL_LV2_DSP_BINARY "Skarnel_dsp${CMAKE_SHARED_MODULE_SUFFIX}")
set(SKARNEL_LV2_UI_BINARY "Skarnel_ui${CMAKE_SHARED_MODULE_SUFFIX}")
set(_lv2 ${CMAKE_CURRENT_LIST_DIR})

# What the generator, the DSP and the UI share.
add_library(skarnel_lv2_common STATIC ${_lv2}/FactoryPrograms.cpp ${_lv2}/HostOptions.cpp)
target_link_libraries(skarnel_lv2_common PUBLIC skarnel_core)
skarnel_warnings(skarnel_lv2_common)

add_executable(skarnel-lv2-turtle
  ${_lv2}/turtle/main.cpp ${_lv2}/turtle/BundleWriter.cpp ${_lv2}/turtle/ControlPortFacts.cpp
  ${_lv2}/turtle/TurtleText.cpp)
target_link_libraries(skarnel-lv2-turtle PRIVATE skarnel_lv2_common)
skarnel_warnings(skarnel-lv2-turtle)

set(SKARNEL_LV2_TURTLE_FILES
  ${SKARNEL_LV2_BUNDLE}/manifest.ttl ${SKARNEL_LV2_BUNDLE}/Skarnel.ttl ${SKARNEL_LV2_BUNDLE}/presets.ttl)
add_custom_command(
  OUTPUT ${SKARNEL_LV2_TURTLE_FILES}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${SKARNEL_LV2_BUNDLE}
  COMMAND skarnel-lv2-turtle ${SKARNEL_LV2_BUNDLE} ${SKARNEL_LV2_DSP_BINARY} ${SKARNEL_LV2_UI_BINARY}
  DEPENDS skarnel-lv2-turtle
  COMMENT "Writing the Turtle files of ${SKARNEL_LV2_BUNDLE_NAME}"
  VERBATIM)
add_custom_target(skarnel-lv2-turtle-files ALL DEPENDS ${SKARNEL_LV2_TURTLE_FILES})

# The DSP and UI binaries export only their LV2 entry point.
function(skarnel_lv2_module target binary entry_map)
  set_target_properties(${target} PROPERTIES PREFIX "" OUTPUT_NAME "${binary}" SUFFIX ""
                        LIBRARY_OUTPUT_DIRECTORY ${SKARNEL_LV2_BUNDLE}
                        LINK_DEPENDS ${_lv2}/${entry_map})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_options(${target} PRIVATE "LINKER:--version-script=${_lv2}/${entry_map}")
  if(NOT SKARNEL_SANITIZE)
    target_link_options(${target} PRIVATE "LINKER:-z,defs")
  endif()
  skarnel_warnings(${target})
  add_dependencies(${target} skarnel-lv2-turtle-files)
endfunction()

add_library(skarnel_lv2_dsp MODULE ${_lv2}/dsp/DspEntry.cpp ${_lv2}/dsp/Lv2Effect.cpp)
target_link_libraries(skarnel_lv2_dsp PRIVATE skarnel_lv2_common)
skarnel_lv2_module(skarnel_lv2_dsp ${SKARNEL_LV2_DSP_BINARY} dsp/exports.map)

add_library(skarnel_lv2_ui MODULE ${_lv2}/ui/UiEntry.cpp ${_lv2}/ui/Lv2Ui.cpp ${_lv2}/ui/Lv2EditorHost.cpp)
target_link_libraries(skarnel_lv2_ui PRIVATE skarnel_lv2_common)
skarnel_lv2_module(skarnel_lv2_ui ${SKARNEL_LV2_UI_BINARY} ui/exports.map)

set(SKARNEL_LV2_DIR "$ENV{HOME}/.lv2" CACHE PATH "Where the LV2 bundle is installed for Linux hosts")
install(DIRECTORY ${SKARNEL_LV2_BUNDLE} DESTINATION "${SKARNEL_LV2_DIR}" USE_SOURCE_PERMISSIONS)
