#include "dialogs/MappedEventLink.h"

// The mapping engine is not part of this build yet: no control has rows.
bool MappedEventLink::Subscribe(DialogControl&)
{
    subscribed_ = false;
    return subscribed_;
}

void MappedEventLink::Release()
{
    subscribed_ = false;
}

bool PackageHasEventMappings()
{
    return false;
}
