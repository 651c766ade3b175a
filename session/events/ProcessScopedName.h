#pragma once
// Names of the installation run's kernel events: the decimal process id
// followed directly by a suffix such as "_mdl_evt".

#include <string>
#include <string_view>

std::wstring MakeProcessScopedName(std::wstring_view suffix);
