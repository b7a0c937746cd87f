# The VST 3 interface headers (pluginterfaces/) as Debian's juce-modules-source
# ships them, used in place. SKARNEL_VST3_SDK_DIR names the folder holding
# pluginterfaces/; it is empty when the headers are missing, and then no VST3
# target is built.
set(_vst3_candidates
  /usr/share/juce/modules/juce_audio_processors/format_types/VST3_SDK
  /usr/local/share/juce/modules/juce_audio_processors/format_types/VST3_SDK)
find_path(SKARNEL_VST3_SDK_DIR pluginterfaces/vst/ivstaudioprocessor.h
  PATHS ${_vst3_candidates} NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH
  DOC "Folder holding the VST 3 interface headers (pluginterfaces/)")

set(SKARNEL_VST3_SDK_VERSION "")
if(SKARNEL_VST3_SDK_DIR)
  file(STRINGS ${SKARNEL_VST3_SDK_DIR}/pluginterfaces/vst/vsttypes.h _vst3_version_line
       REGEX "define kVstVersionString")
  string(REGEX MATCH "VST ([0-9.]+)" _vst3_version_match "${_vst3_version_line}")
  set(SKARNEL_VST3_SDK_VERSION "${CMAKE_MATCH_1}")
  message(STATUS "VST 3 interface headers ${SKARNEL_VST3_SDK_VERSION}: ${SKARNEL_VST3_SDK_DIR}")
else()
  message(STATUS "VST 3 interface headers not found (install juce-modules-source): no VST3 bundle")
endif()
