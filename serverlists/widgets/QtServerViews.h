#pragma once

#include "serverlists/ServerListView.h"

#include <string>
#include <vector>

class QComboBox;

// The list selector bound to the window's QComboBox; items are kept in
// byte-wise order of their 8-bit names, and each item keeps its name's bytes.
class ComboBoxListSelector : public IListSelector {
public:
    explicit ComboBoxListSelector(QComboBox* combo) : m_pCombo(combo) {}

    void AddItem(const std::string& name) override;
    void AddItems(const std::vector<std::string>& names) override;
    void RemoveItem(int index) override;
    int Count() const override;
    std::string ItemText(int index) const override;
    int SelectedIndex() const override;
    void Select(int index) override;
    std::string Text() const override;
    void SetText(const std::string& text) override;
    void Repaint() override;

private:
    // Where AddItem puts a name: after the items not greater than it.
    int InsertPosition(const std::string& name) const;

    QComboBox* m_pCombo;
};
