# Windows additions, included by the top-level CMakeLists once the core
# library and the plug-in target exist.
enable_language(RC)

# The system libraries the Win32 parts call: the editor window and its GDI
# drawing, OLE on the editor thread, the open/save dialogs, and the imaging
# component that decodes the skin PNGs (Debian ships no libpng for mingw).
target_link_libraries(skarnel_core PUBLIC user32 gdi32 ole32 comdlg32 windowscodecs uuid)
target_compile_definitions(skarnel_core PUBLIC UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601)

# The DLL exports exactly VSTPluginMain and main (an alias of it) and carries
# the C and C++ run-times inside, so a host machine needs nothing but Windows.
target_sources(skarnel PRIVATE ${PROJECT_SOURCE_DIR}/shell/win32/Skarnel.def)
target_link_options(skarnel PRIVATE -static -static-libgcc -static-libstdc++ $<$<CONFIG:Release>:-s>
                    # DllMain lives in the core library; make sure the linker takes it.
                    "LINKER:--undefined=DllMain"
                    "LINKER:--no-insert-timestamp")

# Skin images: resources of type "PNG" under their numeric IDs, found at run
# time through the DLL's module handle. The editor kit's list (resources/
# plus generated stand-ins for IDs the artwork lacks) is used when the kit
# has made one; otherwise resources/<ID>.png.
set(_skin_images "")
set(_rc "// Generated from the skin images at configure time.\n#include \"shell/win32/Version.rc\"\n")
if(DEFINED _skin_by_id)
  foreach(id IN LISTS _skin_by_id)
    list(APPEND _skin_images ${_skin_${id}})
    string(APPEND _rc "${id} PNG \"${_skin_${id}}\"\n")
  endforeach()
else()
  file(GLOB _resource_images CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/resources/*.png)
  foreach(image IN LISTS _resource_images)
    get_filename_component(id ${image} NAME_WE)
    if(id MATCHES "^[0-9]+$")
      list(APPEND _skin_images ${image})
      string(APPEND _rc "${id} PNG \"${image}\"\n")
    endif()
  endforeach()
endif()
file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/generated/SkinImages.rc CONTENT "${_rc}")
target_sources(skarnel PRIVATE ${PROJECT_BINARY_DIR}/generated/SkinImages.rc)
set_property(SOURCE ${PROJECT_BINARY_DIR}/generated/SkinImages.rc APPEND PROPERTY OBJECT_DEPENDS
             ${_skin_images} ${PROJECT_SOURCE_DIR}/shell/win32/Version.rc)

# On Linux the kit compiles the images into the code; here the resources
# replace those arrays (platform/gui/win32/EmbeddedResourceTable.cpp).
get_target_property(_core_sources skarnel_core SOURCES)
list(FILTER _core_sources EXCLUDE REGEX "(/platform/gui/EmbeddedResources\\.cpp|/generated/gui/(SkinTable|skin_[0-9]+)\\.cpp)$")
set_property(TARGET skarnel_core PROPERTY SOURCES ${_core_sources})

option(SKARNEL_WINE_TESTS "Build the Windows test programs that run under Wine" ON)
if(SKARNEL_WINE_TESTS)
  enable_testing()
  add_subdirectory(${PROJECT_SOURCE_DIR}/tests/wine ${PROJECT_BINARY_DIR}/tests/wine)
endif()
