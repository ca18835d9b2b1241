#pragma once

#include "config/MeasurementSettings.h"

#include <cstdint>
#include <string>

class EchoSeriesQueue;
class ServerItem;
class ServerList;
class VexaProtocol;
struct HistorySample;

// What a list's entry needs from the list that holds it: the list's name,
// the index its address is kept in, the engines it measures with and where
// its measurements go. The entry knows no more of the lists than this.
class IEntryHost {
public:
    virtual ~IEntryHost() = default;

    virtual const std::string& ListName() const = 0;
    // The entry's IP or port text changed from these.
    virtual void AddressChanged(ServerItem& entry, const std::string& oldIP, const std::string& oldPort) = 0;
    // The engines; raise "No measurement engine in this tool !" where there is none.
    virtual VexaProtocol& Vexa() = 0;
    virtual EchoSeriesQueue& EchoSeries() = 0;
    // Every measurement of the entry, and every answer that changed what it holds.
    virtual void Measured(const ServerItem& entry, const HistorySample& sample) = 0;
    virtual void EntryChanged(ServerItem& entry) = 0;
    // The history clock's now, in ms since the epoch.
    virtual int64_t HistoryNowMs() const = 0;
    // The settings its measurements use, as they stand now.
    virtual PingThresholds Thresholds() const = 0;
    virtual PingSettings Ping() const = 0;
};

// What a list needs from the lists that hold it: the engines its entries
// measure with, where their measurements go, and the index of the lists'
// names, kept in step when one is renamed.
class IListOwner {
public:
    virtual ~IListOwner() = default;

    virtual VexaProtocol& Vexa() = 0;
    virtual EchoSeriesQueue& EchoSeries() = 0;
    virtual void Measured(const ServerItem& entry, const HistorySample& sample) = 0;
    virtual void EntryChanged(ServerItem& entry) = 0;
    virtual int64_t HistoryNowMs() const = 0;
    virtual PingThresholds Thresholds() const = 0;
    virtual PingSettings Ping() const = 0;
};
