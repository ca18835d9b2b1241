#pragma once

#include "config/MeasurementSettings.h"

#include <cstdint>
#include <string>

class EchoSeriesQueue;
class ServerItem;
class VexaProtocol;
struct HistorySample;

// What a list needs from the lists that hold it: the engines its entries
// measure with, where their measurements go, and the settings they use.
class IListOwner {
public:
    virtual ~IListOwner() = default;

    // The engines; raise "No measurement engine in this tool !" where there is none.
    virtual VexaProtocol& Vexa() = 0;
    virtual EchoSeriesQueue& EchoSeries() = 0;
    // Every measurement of an entry, and every answer that changed what it holds.
    virtual void Measured(const ServerItem& entry, const HistorySample& sample) = 0;
    virtual void EntryChanged(ServerItem& entry) = 0;
    // The history clock's now, in ms since the epoch.
    virtual int64_t HistoryNowMs() const = 0;
    // The settings the measurements use, as they stand now.
    virtual PingThresholds Thresholds() const = 0;
    virtual PingSettings Ping() const = 0;
};

// What a list's entry needs from the list that holds it: the lists' services
// above (which the list passes on), the list's name and the index its
// address is kept in. The entry knows no more of the lists than this.
class IEntryHost : public IListOwner {
public:
    virtual const std::string& ListName() const = 0;
    // The entry's IP or port text changed from these.
    virtual void AddressChanged(ServerItem& entry, const std::string& oldIP, const std::string& oldPort) = 0;
    // The entry's row: put into the view at its end when it is not there,
    // scrolled to, and selected when asked; or its cells, icon or check changed.
    virtual void ShowRow(ServerItem& entry, bool select) = 0;
    virtual void RowChanged(const ServerItem& entry) = 0;
};
