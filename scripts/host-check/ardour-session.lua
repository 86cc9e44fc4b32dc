-- Orvel Filter in Ardour's own session engine (ardour7-lua, no window), for scripts/host-check.sh.
-- ORVEL_CHECK_PHASE "create": a new session with one track and the plug-in (ORVEL_CHECK_FORMAT
-- LV2 or VST3); the host's controls must start at the plug-in's defaults; Cutoff is set through
-- the host, Dry Wet gets automation that plays back; the session is saved. "reload": the saved
-- session again; Cutoff and the automation must be as saved. "discover": only starts, so that
-- Ardour lists the plug-in bundles it finds (it then takes a VST3 from its scanner's cache).
-- "touch-setup": a new session with the plug-in whose Cutoff lane is in Touch mode, saved, for
-- Ardour's window to open (the engine: JACK). "touch-check": that session after the Cutoff knob
-- was turned in the editor while the transport rolled; the lane must hold the movement and play
-- it back. "preset-setup": a new session with the plug-in and no automation, saved, for Ardour's
-- window (JACK). Prints "ardour-check: ok" at the end.
local phase = os.getenv ("ORVEL_CHECK_PHASE")
local format = os.getenv ("ORVEL_CHECK_FORMAT")
local folder = os.getenv ("ORVEL_CHECK_SESSION_DIR")
local name = "orvel-" .. string.lower (format or "")
local types = { LV2 = ARDOUR.PluginType.LV2, VST3 = ARDOUR.PluginType.VST3 }

if phase == "discover" then
	print ("ardour-check: ok")
	return
end

-- Values as the host holds them: the VST3's normalised (Cutoff 2500 Hz sits at log10 (5) on its
-- axis), the LV2's in the units the editor shows (hertz, per cent). A Cutoff knob dragged down
-- 92 px takes the value below "moved".
local units = {
	VST3 = { defaults = { ["Cutoff"] = 0.69897, ["Dry Wet"] = 1.0, ["Resonance"] = 0.25, ["Spread"] = 0.5 },
	         hostCutoff = 0.25, dryWet = 0.2, moved = 0.299 },
	LV2 = { defaults = { ["Cutoff"] = 2500, ["Dry Wet"] = 100, ["Resonance"] = 25, ["Spread"] = 0 },
	        hostCutoff = 500, dryWet = 20, moved = 200 },
}
local expected = units[format] or units.VST3
local defaults, hostCutoff = expected.defaults, expected.hostCutoff

local function fail (message)
	print ("ardour-check: FAILED: " .. message)
	close_session ()
	os.exit (1)
end

local function near (a, b) return math.abs (a - b) < 1e-4 * math.max (1, math.abs (b)) end

local forWindow = phase == "touch-setup" or phase == "touch-check" or phase == "preset-setup"
AudioEngine:set_backend (forWindow and "JACK" or "None (Dummy)", "", "")

local created = phase == "create" or phase == "touch-setup" or phase == "preset-setup"
local session
if created then
	session = create_session (folder, name, 48000)
else
	session = load_session (folder, name)
end
if not session then fail ("no session " .. folder) end

local insert
if created then
	local tracks = Session:new_audio_track (2, 2, nil, 1, "Filter", ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true)
	local plugin = ARDOUR.LuaAPI.new_plugin (Session, "Orvel Filter", types[format], "")
	if plugin:isnil () then fail ("Ardour does not know the " .. format .. " plug-in") end
	tracks:front ():add_processor_by_index (plugin, 0, nil, true)
	insert = plugin:to_plugininsert ()
else
	local track = Session:route_by_name ("Filter")
	if track:isnil () then fail ("the reloaded session has no track") end
	insert = track:nth_plugin (0):to_plugininsert ()
	if insert:isnil () then fail ("the reloaded session lost the plug-in") end
end

-- The host's control of every parameter, by label.
local plugin = insert:plugin (0)
local controls = {}
for i = 0, plugin:parameter_count () - 1 do
	local n = plugin:nth_parameter (i, true)
	if type (n) == "table" then n = n[1] end
	if plugin:parameter_is_input (n) and plugin:parameter_is_control (n) then
		local control = insert:to_automatable ():automation_control (Evoral.Parameter (ARDOUR.AutomationType.PluginAutomation, 0, n), false)
		if not control:isnil () then controls[plugin:parameter_label (n)] = control end
	end
end

local shown = {}
for label, control in pairs (controls) do shown[#shown + 1] = string.format ("%s=%.4f", label, control:get_value ()) end
table.sort (shown)
print ("ardour-check: " .. format .. " " .. phase .. ": " .. table.concat (shown, " "))

for label, _ in pairs (defaults) do
	if not controls[label] then fail ("no host control for " .. label) end
end

local cutoff, dryWet = controls["Cutoff"], controls["Dry Wet"]

-- Waits (at most 10 s) until condition () holds; the transport answers requests in its own time.
local function waitUntil (condition, what)
	for _ = 1, 200 do
		if condition () then return end
		ARDOUR.LuaAPI.usleep (50000)
	end
	fail ("the transport did not " .. what)
end

-- Rolls from the start for a while and returns the values the control took, one every 0.2 s.
local function playBack (control, count)
	Session:request_locate (0, false, ARDOUR.LocateTransportDisposition.MustStop, ARDOUR.TransportRequestSource.TRS_UI)
	waitUntil (function () return Session:transport_sample () == 0 and not Session:transport_rolling () end, "go to the start")
	Session:request_roll (ARDOUR.TransportRequestSource.TRS_UI)
	waitUntil (function () return Session:transport_rolling () end, "roll")
	local values = {}
	for _ = 1, count do
		ARDOUR.LuaAPI.usleep (200000)
		values[#values + 1] = control:get_value ()
	end
	Session:request_stop (false, false, ARDOUR.TransportRequestSource.TRS_UI)
	return values
end

if phase == "touch-setup" or phase == "preset-setup" then
	if phase == "touch-setup" then
		cutoff:alist ():add (Temporal.timepos_t (0), cutoff:get_value (), false, true)
		cutoff:set_automation_state (ARDOUR.AutoState.Touch)
	end
	Session:save_state ("", false, false, false, false, false)
	close_session ()
	print ("ardour-check: ok")
	return
end

if phase == "touch-check" then
	local events = cutoff:alist ():size ()
	cutoff:set_automation_state (ARDOUR.AutoState.Play)
	local played = playBack (cutoff, 40)
	local low, high = math.huge, -math.huge
	local shown = {}
	for _, v in ipairs (played) do
		low, high = math.min (low, v), math.max (high, v)
		shown[#shown + 1] = string.format ("%.3f", v)
	end
	print ("ardour-check: Cutoff lane: " .. events .. " events; played back: " .. table.concat (shown, " "))
	local points = {}
	for e in cutoff:alist ():events ():iter () do
		points[#points + 1] = string.format ("%.2fs=%.3f", e.when:samples () / 48000, e.value)
	end
	print ("ardour-check: Cutoff lane events: " .. table.concat (points, " "))
	if events < 3 then fail ("the knob turned in the editor wrote no automation") end
	if not (near (high, defaults["Cutoff"]) and low < expected.moved) then
		fail (string.format ("the Cutoff lane plays back %.3f to %.3f, not the knob's movement", low, high))
	end
	close_session ()
	print ("ardour-check: ok")
	return
end

if phase == "create" then
	for label, value in pairs (defaults) do
		if not near (controls[label]:get_value (), value) then
			fail (string.format ("%s starts at %.4f in the host, the plug-in's default is %.4f", label, controls[label]:get_value (), value))
		end
	end

	cutoff:set_value (hostCutoff, PBD.GroupControlDisposition.NoGroup)

	local list = dryWet:alist ()
	list:clear_list ()
	list:add (Temporal.timepos_t (0), expected.dryWet, false, true)
	list:add (Temporal.timepos_t (48000 * 10), expected.dryWet, false, true)
	dryWet:set_automation_state (ARDOUR.AutoState.Play)
	Session:save_state ("", false, false, false, false, false)
else
	if not near (cutoff:get_value (), hostCutoff) then
		fail (string.format ("Cutoff reloads as %.4f, saved as %.4f", cutoff:get_value (), hostCutoff))
	end
	if dryWet:automation_state () ~= ARDOUR.AutoState.Play or dryWet:alist ():size () ~= 2 then
		fail ("the Dry Wet automation did not come back")
	end
end

-- Automation plays back: rolling, the host's control follows the list, not its own value.
local played = playBack (dryWet, 3)[3]
if not near (played, expected.dryWet) then fail (string.format ("Dry Wet plays back as %.4f, its automation holds %.4f", played, expected.dryWet)) end

close_session ()
print ("ardour-check: ok")
