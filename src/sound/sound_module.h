#pragma once
// What the sound module exports, and what the program looks up in it. Qt Multimedia, and the
// sound system libraries beneath it, are loaded only with this module, that is when a timer
// first sounds: at start they would cost as much as Qt Widgets itself.

namespace qm {

class AlarmPlayer;

namespace soundmodule {

// Raised whenever the exported functions change, so that a module left from another build is
// refused instead of called.
constexpr int kInterfaceVersion = 1;

// The module's file name without system prefix or suffix (quellmolch-sound.so, .dll).
constexpr const char* kBaseName = "quellmolch-sound";

constexpr const char* kVersionSymbol = "qm_sound_interface_version";
constexpr const char* kCreateSymbol = "qm_sound_create_alarm_player";

using VersionFunction = int (*)();
// The caller owns the player; the module stays loaded for as long as the program runs.
using CreateFunction = AlarmPlayer* (*)();

} // namespace soundmodule
} // namespace qm
