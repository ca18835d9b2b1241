#pragma once

#include <initializer_list>
#include <utility>

class QObject;

// A control and its member's name, spelt once: a window names its controls
// after its members, and tests and tools find them by those names
// (Find<QPushButton>(dialog, "m_pcmdOk")) while the members stay private.
#define KORDAX_NAME(member) std::pair<QObject*, const char*>(member, #member)

// Gives each object its name; none is left out (a control not made yet is a fault).
void NameObjects(std::initializer_list<std::pair<QObject*, const char*>> names);
