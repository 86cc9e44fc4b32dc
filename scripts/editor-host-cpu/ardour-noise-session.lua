-- For scripts/editor-host-cpu.sh: a new session (JACK) with one stereo track whose first plug-in,
-- LSP's noise generator, plays pink noise at about -12 dB FS into Orvel Filter
-- (ORVEL_CPU_FORMAT LV2 or VST3) after it, whatever the transport does; saved for Ardour's
-- window to open. Prints "ardour-cpu: ok" at the end.
local format = os.getenv ("ORVEL_CPU_FORMAT")
local folder = os.getenv ("ORVEL_CPU_SESSION_DIR")
local name = "orvel-cpu-" .. string.lower (format or "")
local types = { LV2 = ARDOUR.PluginType.LV2, VST3 = ARDOUR.PluginType.VST3 }

local function fail (message)
	print ("ardour-cpu: FAILED: " .. message)
	os.exit (1)
end

AudioEngine:set_backend ("JACK", "", "")
if not create_session (folder, name, 48000) then fail ("no session " .. folder) end

local track = Session:new_audio_track (2, 2, nil, 1, "Filter", ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true):front ()
local orvel = ARDOUR.LuaAPI.new_plugin (Session, "Orvel Filter", types[format], "")
if orvel:isnil () then fail ("Ardour does not know the " .. format .. " plug-in") end
track:add_processor_by_index (orvel, 0, nil, true)

local noise = ARDOUR.LuaAPI.new_plugin (Session, "http://lsp-plug.in/plugins/lv2/noise_generator_x2", ARDOUR.PluginType.LV2, "")
if noise:isnil () then fail ("no LSP noise generator (package lsp-plugins-lv2)") end
track:add_processor_by_index (noise, 0, nil, true)

-- Every generator pink (colour 1) at amplitude 0.25.
local insert = noise:to_plugininsert ()
local plugin = insert:plugin (0)
local set = 0
for i = 0, plugin:parameter_count () - 1 do
	local n = plugin:nth_parameter (i, true)
	if type (n) == "table" then n = n[1] end
	local label = plugin:parameter_label (n)
	local value = label:find ("^Color Selector") and 1 or label:find ("^Noise Amplitude") and 0.25 or nil
	if value and plugin:parameter_is_input (n) then
		insert:to_automatable ():automation_control (Evoral.Parameter (ARDOUR.AutomationType.PluginAutomation, 0, n), false)
			:set_value (value, PBD.GroupControlDisposition.NoGroup)
		set = set + 1
	end
end
if set < 2 then fail ("the noise generator has no colour and amplitude controls") end

Session:save_state ("", false, false, false, false, false)
close_session ()
print ("ardour-cpu: ok")
