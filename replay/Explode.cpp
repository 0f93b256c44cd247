#include "Explode.h"
