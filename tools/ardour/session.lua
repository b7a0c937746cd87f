-- Run by ardour7-lua (render-check.sh): a 44.1 kHz session with one stereo
-- track through the Skarnel VST3 on a factory program, saved for the
-- region to be placed and the session exported.
-- Arguments come through the environment: SESSION_DIR, SESSION_NAME, PROGRAM.
AudioEngine:set_backend("None (Dummy)", "", "")
local s = create_session(os.getenv("SESSION_DIR"), os.getenv("SESSION_NAME"), 44100)
assert(s, "no session")
local tracks = Session:new_audio_track(2, 2, nil, 1, "Skarnel", ARDOUR.PresentationInfo.max_order,
                                       ARDOUR.TrackMode.Normal, true)
local track = tracks:front()
local insert = ARDOUR.LuaAPI.new_plugin(Session, "Skarnel", ARDOUR.PluginType.VST3, "")
assert(not insert:isnil(), "the Skarnel VST3 was not found (scanned?)")
track:add_processor_by_index(insert, 0, nil, true)
local plugin = insert:to_plugininsert():plugin(0)
local preset = plugin:preset_by_label(os.getenv("PROGRAM"))
assert(preset, "no program named " .. os.getenv("PROGRAM"))
assert(plugin:load_preset(preset), "the program did not load")
print("program loaded: " .. preset.label)
-- The host hands the program change to the processor in its next cycles;
-- the state saved must be the processor's after that.
ARDOUR.LuaAPI.usleep(1000000)
Session:save_state("", false, false, false, false, false)
close_session()
