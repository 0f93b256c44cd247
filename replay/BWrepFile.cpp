#include "BWrepFile.h"
