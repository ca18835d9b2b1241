#pragma once

#include "history/AlertRules.h"

#include <QCoreApplication>
#include <QDialog>

#include <string>
#include <vector>

class QCheckBox;
class QSpinBox;

// The rules of one server: tell me when it answers again, has a free slot,
// answers within the green limit, or has N players. Each tells once each
// time it becomes true.
class TfrmTellMeWhen : public QDialog {
    Q_DECLARE_TR_FUNCTIONS(TfrmTellMeWhen)

public:
    TfrmTellMeWhen(QWidget* owner, const std::string& server, const std::vector<AlertRule>& rules, int32_t greenMaxMs,
                   int32_t maxPlayers);

    std::vector<AlertRule> Rules() const;

    QCheckBox* m_pchkAnswers = nullptr;
    QCheckBox* m_pchkFree = nullptr;
    QCheckBox* m_pchkFast = nullptr;
    QCheckBox* m_pchkPlayers = nullptr;
    QSpinBox* m_pspnPlayers = nullptr;
};
