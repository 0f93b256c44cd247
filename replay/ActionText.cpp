#include "ActionText.h"
