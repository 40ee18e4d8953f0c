// The interface's signal is made by moc from the header.
#include "app/ThumbnailSource.h"
