// Compiled as part of the table engine: a document header is above it and must not be found.
#include "tables/kdtabdati.h"
#include "documents/kelcartella.h"
