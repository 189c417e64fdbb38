/*
 * Exports the module's two entry points with C linkage, so their plain names can be looked up.
 */
#include "sound/sound_module.h"

#include "sound/sound_effect_alarm_player.h"

#include <QtGlobal>

extern "C" {

Q_DECL_EXPORT int qm_sound_interface_version()
{
    return qm::soundmodule::kInterfaceVersion;
}

Q_DECL_EXPORT qm::AlarmPlayer* qm_sound_create_alarm_player()
{
    return new qm::SoundEffectAlarmPlayer();
}
}
