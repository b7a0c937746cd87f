# The VST3 front-end: a bundle Skarnel.vst3 in the build tree whose module
# exports only the VST3 entry points. Built when the VST 3 interface headers
# are found (Debian: juce-modules-source); they are used in place.
include(${CMAKE_CURRENT_LIST_DIR}/FindVst3Sdk.cmake)
if(NOT SKARNEL_VST3_SDK_DIR)
  return()
endif()

set(_vst3 ${CMAKE_CURRENT_LIST_DIR})
set(_vst3_sdk ${SKARNEL_VST3_SDK_DIR})

# The SDK's definitions of the interface IDs and its FUID and UTF-16 string
# helpers, compiled as they come (its own warnings are not ours to fix).
add_library(skarnel_vst3_sdk STATIC
  ${_vst3_sdk}/pluginterfaces/base/funknown.cpp
  ${_vst3_sdk}/pluginterfaces/base/coreiids.cpp
  ${_vst3_sdk}/pluginterfaces/base/ustring.cpp
  ${_vst3_sdk}/public.sdk/source/vst/vstinitiids.cpp
  ${_vst3}/sdk/ViewInterfaceIds.cpp)
target_include_directories(skarnel_vst3_sdk SYSTEM PUBLIC ${_vst3_sdk})
target_compile_options(skarnel_vst3_sdk PRIVATE -w)

# Everything but the entry points, so tests and the fuzz target can link it.
file(GLOB _vst3_sources CONFIGURE_DEPENDS ${_vst3}/*.cpp ${_vst3}/${SKARNEL_PLATFORM}/*.cpp)
list(REMOVE_ITEM _vst3_sources ${_vst3}/ModuleEntry.cpp)
add_library(skarnel_vst3_frontend STATIC ${_vst3_sources})
target_link_libraries(skarnel_vst3_frontend PUBLIC skarnel_core skarnel_vst3_sdk)
skarnel_warnings(skarnel_vst3_frontend)

set(SKARNEL_VST3_BUNDLE "${PROJECT_BINARY_DIR}/vst3/Skarnel.vst3")
if(WIN32)
  set(SKARNEL_VST3_ARCHITECTURE x86_64-win)
  set(_vst3_suffix .vst3)
else()
  set(SKARNEL_VST3_ARCHITECTURE x86_64-linux)
  set(_vst3_suffix .so)
endif()
set(SKARNEL_VST3_MODULE_DIR "${SKARNEL_VST3_BUNDLE}/Contents/${SKARNEL_VST3_ARCHITECTURE}")

add_library(skarnel_vst3 MODULE ${_vst3}/ModuleEntry.cpp)
target_link_libraries(skarnel_vst3 PRIVATE skarnel_vst3_frontend)
skarnel_warnings(skarnel_vst3)
set_target_properties(skarnel_vst3 PROPERTIES PREFIX "" OUTPUT_NAME "Skarnel" SUFFIX "${_vst3_suffix}"
                      LIBRARY_OUTPUT_DIRECTORY "${SKARNEL_VST3_MODULE_DIR}"
                      RUNTIME_OUTPUT_DIRECTORY "${SKARNEL_VST3_MODULE_DIR}")
# moduleinfo.json comes from a native writer that asks the factory, so only
# native builds write it.
if(NOT CMAKE_CROSSCOMPILING)
  add_executable(skarnel-vst3-moduleinfo ${_vst3}/moduleinfo/main.cpp)
  target_link_libraries(skarnel-vst3-moduleinfo PRIVATE skarnel_vst3_frontend)
  skarnel_warnings(skarnel-vst3-moduleinfo)
  set(_vst3_moduleinfo "${SKARNEL_VST3_BUNDLE}/Contents/Resources/moduleinfo.json")
  add_custom_command(
    OUTPUT ${_vst3_moduleinfo}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${SKARNEL_VST3_BUNDLE}/Contents/Resources
    COMMAND skarnel-vst3-moduleinfo ${_vst3_moduleinfo}
    DEPENDS skarnel-vst3-moduleinfo
    COMMENT "Writing the moduleinfo.json of Skarnel.vst3"
    VERBATIM)
  add_custom_target(skarnel-vst3-moduleinfo-file ALL DEPENDS ${_vst3_moduleinfo})
  add_dependencies(skarnel_vst3 skarnel-vst3-moduleinfo-file)
endif()

if(WIN32)
  # Exactly the three entry points; the run-times and the skin images inside,
  # as the VST 2.4 DLL carries them (the images come from Windows.cmake).
  target_sources(skarnel_vst3 PRIVATE ${_vst3}/win32/Skarnel.def ${PROJECT_BINARY_DIR}/generated/SkinImages.rc)
  target_link_options(skarnel_vst3 PRIVATE -static -static-libgcc -static-libstdc++ $<$<CONFIG:Release>:-s>
                      "LINKER:--undefined=DllMain" "LINKER:--no-insert-timestamp")
else()
  target_link_options(skarnel_vst3 PRIVATE "LINKER:--version-script=${_vst3}/exports.map")
  if(NOT SKARNEL_SANITIZE)
    target_link_options(skarnel_vst3 PRIVATE "LINKER:-z,defs")
  endif()
  set_target_properties(skarnel_vst3 PROPERTIES LINK_DEPENDS ${_vst3}/exports.map)
  set(SKARNEL_VST3_DIR "$ENV{HOME}/.vst3" CACHE PATH "Where the VST3 bundle is installed for Linux hosts")
  install(DIRECTORY ${SKARNEL_VST3_BUNDLE} DESTINATION "${SKARNEL_VST3_DIR}" USE_SOURCE_PERMISSIONS)
endif()

# The Windows checks under Wine (cross builds with the Wine tests on).
if(WIN32 AND SKARNEL_WINE_TESTS)
  add_subdirectory(${PROJECT_SOURCE_DIR}/tests/vst3/wine ${PROJECT_BINARY_DIR}/tests/vst3/wine)
endif()
