// The links' helpers live with the equations of the core; older includes find them here.
#pragma once

#include "app/core/equations/variable_links.h"
