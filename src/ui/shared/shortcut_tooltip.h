#pragma once
// A control's help text with its keys from the shortcut table: "Mute (M)".

#include "ui/shared/shortcut.h"
