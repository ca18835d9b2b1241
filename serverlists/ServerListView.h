#pragma once

#include <string>
#include <vector>

// The sorted drop-down list of list names. Items stay in byte-wise order of
// their names; the current list is the one named by Text().
class IListSelector {
public:
    virtual ~IListSelector() = default;

    virtual void AddItem(const std::string& name) = 0;  // inserted at its sorted place, after equal names
    // Many names, each where AddItem would put it, in one step: a list file
    // may hold a hundred thousand lists.
    virtual void AddItems(const std::vector<std::string>& names);
    virtual void RemoveItem(int index) = 0;
    virtual int Count() const = 0;
    virtual std::string ItemText(int index) const = 0;
    virtual int SelectedIndex() const = 0;  // -1: none
    virtual void Select(int index) = 0;     // -1 selects none
    virtual std::string Text() const = 0;
    virtual void SetText(const std::string& text) = 0;
    virtual void Repaint() = 0;

    // The first item with exactly this text, or -1 (a binary search: the
    // items are in order).
    int IndexOf(const std::string& name) const;
};
