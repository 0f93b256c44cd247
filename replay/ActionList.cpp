#include "ActionList.h"
