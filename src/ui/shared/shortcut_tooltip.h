#pragma once
// A control's help text with its keys from the shortcut table: "Mute (M)".

#include "model/shortcut.h"
