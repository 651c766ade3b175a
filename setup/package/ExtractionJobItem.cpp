/*
 * Destroying an item also counts one user off the shared extraction library.
 */
#include "setup/package/ExtractionJobItem.h"

#include "setup/package/ExtractionLibrary.h"

ExtractionJobItem::~ExtractionJobItem()
{
    UnloadExtractionDll(context);
}
