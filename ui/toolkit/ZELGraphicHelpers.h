#pragma once

// getEscapedMusicNoteString lives below the parameters, which need it for their texts.
#include "parameters/ZELMusicNoteText.h"
