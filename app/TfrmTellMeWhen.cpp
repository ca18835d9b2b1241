/*
 * Builds a dialog that shows one server's alert rules as check boxes and a player count, and turns
 * the boxes back into rules. The constructor ticks each box whose kind appears in the given rules.
 * Rules reads the boxes once the dialog is closed and lists the ticked kinds in a fixed order:
 * Answers, FreeSlot, Fast, then PlayersReach. The box pointers are public, are set in the
 * constructor, and are read by Rules.
 */
#include "app/TfrmTellMeWhen.h"

#include "util/widgets/QtText.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

TfrmTellMeWhen::TfrmTellMeWhen(QWidget* owner, const std::string& server, const std::vector<AlertRule>& rules,
                               int32_t greenMaxMs, int32_t maxPlayers)
    : QDialog(owner) {
    setWindowTitle(tr("Tell me when - %1").arg(WithoutControls(ToQString(server))));
    // has only asks whether some rule of that kind exists, so several rules of one kind tick the
    // box just once.
    auto has = [&](AlertKind kind) {
        return std::any_of(rules.begin(), rules.end(), [&](const AlertRule& r) { return r.kind == kind; });
    };
    auto* column = new QVBoxLayout(this);
    auto* intro = new QLabel(tr("Tell me once each time this server:"), this);
    column->addWidget(intro);
    m_pchkAnswers = new QCheckBox(tr("&answers again"), this);
    m_pchkFree = new QCheckBox(tr("has a &free slot"), this);
    m_pchkFast = new QCheckBox(tr("answers &within %1 ms (the green limit)").arg(greenMaxMs), this);
    m_pchkAnswers->setChecked(has(AlertKind::Answers));
    m_pchkFree->setChecked(has(AlertKind::FreeSlot));
    m_pchkFast->setChecked(has(AlertKind::Fast));
    for (QCheckBox* box : {m_pchkAnswers, m_pchkFree, m_pchkFast})
        column->addWidget(box);
    auto* players = new QHBoxLayout;
    m_pchkPlayers = new QCheckBox(tr("has at &least"), this);
    m_pspnPlayers = new QSpinBox(this);
    m_pspnPlayers->setRange(1, 1000);
    m_pspnPlayers->setSuffix(tr(" players"));
    m_pspnPlayers->setAccessibleName(tr("Players"));
    // The count shown before any PlayersReach rule is read: half of a positive maxPlayers, else 8,
    // and never below 1. For example, 15 gives 7 and 1 gives 0, which is raised to 1. The 1 to
    // 1000 range also clamps it, so 3000 gives 1000.
    m_pspnPlayers->setValue(std::max(1, maxPlayers > 0 ? maxPlayers / 2 : 8));
    // With several PlayersReach rules, the last one's count stays in the box. A count outside 1 to
    // 1000 is clamped by the spin box's range.
    for (const AlertRule& r : rules)
        if (r.kind == AlertKind::PlayersReach) {
            m_pchkPlayers->setChecked(true);
            m_pspnPlayers->setValue(r.players);
        }
    players->addWidget(m_pchkPlayers);
    players->addWidget(m_pspnPlayers);
    players->addStretch(1);
    column->addLayout(players);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    column->addWidget(buttons);
}

std::vector<AlertRule> TfrmTellMeWhen::Rules() const {
    std::vector<AlertRule> rules;
    if (m_pchkAnswers->isChecked())
        rules.push_back({AlertKind::Answers, 0});
    if (m_pchkFree->isChecked())
        rules.push_back({AlertKind::FreeSlot, 0});
    if (m_pchkFast->isChecked())
        rules.push_back({AlertKind::Fast, 0});
    // Only PlayersReach carries a count; the other kinds carry 0.
    if (m_pchkPlayers->isChecked())
        rules.push_back({AlertKind::PlayersReach, int32_t(m_pspnPlayers->value())});
    return rules;
}
