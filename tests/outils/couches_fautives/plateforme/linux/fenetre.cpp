#include "application/application.h"
