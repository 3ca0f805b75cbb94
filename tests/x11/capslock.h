// Locks or unlocks Caps Lock on the X server, as pressing the key on the keyboard does.
#pragma once

// False if there is no X server to talk to.
bool SetXCapsLock(bool on);
// Locks the keyboard group (layout) `group` as the active one, as a layout switch on the desktop does.
bool LockXGroup(int group);
