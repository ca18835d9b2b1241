#include "serverlists/ServerLists.h"

#include "config/IConfig.h"
#include "icmp/ICMPPingRaw.h"
#include "query/VexaProtocol.h"
#include "serverlists/ServerListView.h"
#include "util/KordaxError.h"

#include <algorithm>

ServerLists::ServerLists(IListSelector* comboBox, IServerListView* listView, PostToOwner postToOwner,
                         Engines engines)
    : m_pComboBox(comboBox), m_pListView(listView), m_onSelectorClick([this] { ShowCurrentList(); }) {
    if (engines == Engines::Create)
        m_pIcmp = std::make_unique<ICMPPingRaw>();
    if (engines != Engines::None) {
        m_pVexaProtocol = std::make_unique<VexaProtocol>(
            IConfig::Instance().GetInt("DefaultPort"), std::move(postToOwner),
            [this](const VexaAnswer& answer, const std::string& ip, uint16_t port, uint32_t receivedAt) {
                OnVexaAnswer(answer, ip, port, receivedAt);
            });
    }
}

ServerLists::~ServerLists() {
    m_pIcmp.reset();
    m_pVexaProtocol.reset();
    m_Lists.clear();
}

ICMPPingRaw& ServerLists::Icmp() {
    if (!m_pIcmp)
        throw KordaxError("No measurement engine in this tool !");
    return *m_pIcmp;
}

VexaProtocol& ServerLists::Vexa() {
    if (!m_pVexaProtocol)
        throw KordaxError("No measurement engine in this tool !");
    return *m_pVexaProtocol;
}

ServerList* ServerLists::FindList(const std::string& name) const {
    for (const auto& list : m_Lists)
        if (list->m_sName == name)
            return list.get();
    return nullptr;
}

ServerList* ServerLists::GetCurrentList() const {
    return FindList(m_pComboBox->Text());
}

ServerList* ServerLists::AddList(const std::string& name) {
    if (FindList(name))
        return nullptr;
    m_Lists.push_back(std::make_unique<ServerList>(this, name, m_pListView));
    ServerList* list = m_Lists.back().get();
    m_pComboBox->AddItem(name);
    ClearServerRows(*m_pListView);
    m_pComboBox->Select(m_pComboBox->IndexOf(name));
    return list;
}

void ServerLists::DeleteCurrentList() {
    const std::string name = m_pComboBox->Text();
    const auto it = std::find_if(m_Lists.begin(), m_Lists.end(), [&](const auto& l) { return l->m_sName == name; });
    if (it == m_Lists.end())
        return;
    m_Lists.erase(it);
    ClearServerRows(*m_pListView);
    m_pComboBox->RemoveItem(m_pComboBox->IndexOf(name));
    if (m_pComboBox->Count() == 0) {
        m_pComboBox->Select(-1);
        m_pComboBox->SetText("");
        m_pComboBox->Repaint();
    } else {
        m_pComboBox->Select(0);
        if (m_onSelectorClick)
            m_onSelectorClick();
    }
}

void ServerLists::RenameCurrentList(const std::string& newName) {
    ServerList* list = GetCurrentList();
    if (!list)
        return;
    const int selected = m_pComboBox->SelectedIndex();
    list->m_sName = newName;
    // The selector keeps its names sorted: the renamed item moves to its place.
    m_pComboBox->RemoveItem(selected >= 0 ? selected : m_pComboBox->IndexOf(m_pComboBox->Text()));
    m_pComboBox->AddItem(newName);
    m_pComboBox->Select(m_pComboBox->IndexOf(newName));
}

void ServerLists::ShowCurrentList() {
    if (ServerList* list = GetCurrentList())
        list->ShowAll();
}

void ServerLists::OnVexaAnswer(const VexaAnswer& answer, const std::string& senderIp, uint16_t senderPort,
                               uint32_t receivedAt) {
    // Any failure while an answer is applied is dropped: the entry stays as far as it got.
    try {
        ServerList* list = GetCurrentList();
        if (!list)
            return;
        ServerItem* server = list->FindByAddress(senderIp, senderPort);
        if (!server)
            return;
        server->OnVexaReply(receivedAt);
        server->SetGameName(answer.gameName);
        server->m_sPlayers = answer.players;
        server->SetGameType(answer.gameType);
        server->SetDedicated(answer.dedicated);
        server->m_sVersion = answer.version;
        server->ShowGameInfo();
    } catch (...) {
    }
}
