// A sound module as another build of the program might have left it: same name, same symbols,
// another interface version. The program must refuse it without calling it to make a player.
#include "sound/sound_module.h"

#include <QtGlobal>

#include <cstdlib>

extern "C" {

Q_DECL_EXPORT int qm_sound_interface_version()
{
    return qm::soundmodule::kInterfaceVersion + 1;
}

Q_DECL_EXPORT qm::AlarmPlayer* qm_sound_create_alarm_player()
{
    std::abort(); // a refused module is never asked for a player
}
}
