/*
 * Unloads the extraction DLL of its context when the item is destroyed.
 */
#include "setup/ExtractionJobItem.h"

#include "setup/ExtractionLibrary.h"

ExtractionJobItem::~ExtractionJobItem()
{
    UnloadExtractionDll(context);
}
