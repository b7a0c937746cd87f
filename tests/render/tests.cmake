# The render tests run the built skarnel-render as a subprocess, on files they
# write with libsndfile. The program-file number format is also checked
# directly against the C library.
find_package(PkgConfig REQUIRED)
pkg_check_modules(RENDER_TEST_SNDFILE REQUIRED IMPORTED_TARGET sndfile)
target_link_libraries(${exe} PRIVATE PkgConfig::RENDER_TEST_SNDFILE)
target_sources(${exe} PRIVATE ${PROJECT_SOURCE_DIR}/tools/skarnel-render/ProgramText.cpp)
if(SKARNEL_TOOLS AND NOT WIN32)
  target_compile_definitions(${exe} PRIVATE SKARNEL_RENDER_PATH="$<TARGET_FILE:skarnel-render>")
  add_dependencies(${exe} skarnel-render)
else()
  target_compile_definitions(${exe} PRIVATE SKARNEL_RENDER_PATH="")
endif()

# A stand-in plug-in that records the host's calls, to check the tool's side
# of the host protocol and of the editor-picture request.
add_library(skarnel_recording_effect MODULE ${CMAKE_CURRENT_LIST_DIR}/fake/RecordingEffect.cpp)
target_include_directories(skarnel_recording_effect PRIVATE ${PROJECT_SOURCE_DIR})
set_target_properties(skarnel_recording_effect PROPERTIES PREFIX "")
skarnel_warnings(skarnel_recording_effect)
target_compile_definitions(${exe} PRIVATE RECORDING_EFFECT_PATH="$<TARGET_FILE:skarnel_recording_effect>")
add_dependencies(${exe} skarnel_recording_effect)
