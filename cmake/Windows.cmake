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
target_link_options(skarnel PRIVATE -static -static-libgcc -static-libstdc++
                    # DllMain lives in the core library; make sure the linker takes it.
                    "LINKER:--undefined=DllMain"
                    "LINKER:--no-insert-timestamp")

# Skin images: every resources/<ID>.png becomes a resource of type "PNG" under its numeric ID.
file(GLOB SKARNEL_SKIN_IMAGES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/resources/*.png)
set(_rc "// Generated from resources/*.png at configure time.\n#include \"shell/win32/Version.rc\"\n")
foreach(image IN LISTS SKARNEL_SKIN_IMAGES)
  get_filename_component(id ${image} NAME_WE)
  if(id MATCHES "^[0-9]+$")
    string(APPEND _rc "${id} PNG \"${image}\"\n")
  endif()
endforeach()
file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/generated/SkinImages.rc CONTENT "${_rc}")
target_sources(skarnel PRIVATE ${PROJECT_BINARY_DIR}/generated/SkinImages.rc)
set_property(SOURCE ${PROJECT_BINARY_DIR}/generated/SkinImages.rc APPEND PROPERTY OBJECT_DEPENDS
             ${SKARNEL_SKIN_IMAGES} ${PROJECT_SOURCE_DIR}/shell/win32/Version.rc)

option(SKARNEL_WINE_TESTS "Build the Windows test programs that run under Wine" ON)
if(SKARNEL_WINE_TESTS)
  enable_testing()
  add_subdirectory(${PROJECT_SOURCE_DIR}/tests/wine ${PROJECT_BINARY_DIR}/tests/wine)
endif()
