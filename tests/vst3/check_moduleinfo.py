"""Checks the bundle's moduleinfo.json: valid JSON, the two classes with the
IDs the VST 2 migration rule gives for 'ipc2' and "Skarnel 1.0" (written out
by hand here), the effect's category, sub-categories, vendor and version."""
import json
import sys

PROCESSOR = "565354" + "69706332" + "skarnel 1".encode().hex().upper()
CONTROLLER = "565345" + "69706332" + "skarnel 1".encode().hex().upper()

with open(sys.argv[1], encoding="utf-8") as f:
    info = json.load(f)
assert info["Name"] == "Skarnel" and info["Version"] == "1.0.0", info
assert info["Factory Info"]["Vendor"] == "Graumholt", info
classes = info["Classes"]
assert [c["CID"] for c in classes] == [PROCESSOR, CONTROLLER], classes
effect = classes[0]
assert effect["Category"] == "Audio Module Class", effect
assert effect["Sub Categories"] == ["Fx", "Distortion"], effect
assert effect["Vendor"] == "Graumholt" and effect["Version"] == "1.0.0", effect
assert classes[1]["Category"] == "Component Controller Class", classes[1]
print("moduleinfo.json ok")
