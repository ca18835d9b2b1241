<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>AlertWatcher</name>
    <message>
        <source>The server rules cannot be saved: %1</source>
        <translation>Die Serverregeln können nicht gespeichert werden: %1</translation>
    </message>
    <message>
        <source>A slot is free (%1 players): starting the game.</source>
        <translation>Ein Slot ist frei (%1 Spieler): Das Spiel wird gestartet.</translation>
    </message>
    <message>
        <source>A slot is free on %1 (%2 players): starting the game.</source>
        <translation>Auf %1 ist ein Slot frei (%2 Spieler): Das Spiel wird gestartet.</translation>
    </message>
    <message>
        <source>Joining %1</source>
        <translation>Beitritt zu %1</translation>
    </message>
    <message>
        <source>%1 %2</source>
        <translation>%1 %2</translation>
    </message>
</context>
<context>
    <name>DesktopNotifier</name>
    <message>
        <source>Join now</source>
        <translation>Jetzt beitreten</translation>
    </message>
</context>
<context>
    <name>Donate</name>
    <message>
        <source>Unable to open %1 !</source>
        <translation>%1 kann nicht geöffnet werden!</translation>
    </message>
</context>
<context>
    <name>EngineWords</name>
    <message>
        <source>Could not open file: %1</source>
        <translation>Datei konnte nicht geöffnet werden: %1</translation>
    </message>
    <message>
        <source>Could not write file: %1</source>
        <translation>Datei konnte nicht geschrieben werden: %1</translation>
    </message>
    <message>
        <source>Invalid string in script file !</source>
        <translation>Ungültige Zeichenkette in der Skriptdatei!</translation>
    </message>
    <message>
        <source>Invalid string in config file !</source>
        <translation>Ungültige Zeichenkette in der Konfigurationsdatei!</translation>
    </message>
    <message>
        <source>Invalid config value: %1</source>
        <translation>Ungültiger Konfigurationswert: %1</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not a valid integer value</source>
        <translation>„%1“ ist keine gültige Ganzzahl</translation>
    </message>
    <message>
        <source>Windows programs are started with &quot;%1&quot;, which was not found !</source>
        <translation>Windows-Programme werden mit „%1“ gestartet, doch der Befehl wurde nicht gefunden!</translation>
    </message>
    <message>
        <source>Kordax Folder does not exist !</source>
        <translation>Der Kordax-Ordner existiert nicht!</translation>
    </message>
    <message>
        <source>Path:%1</source>
        <translation>Pfad:%1</translation>
    </message>
    <message>
        <source>The number of pings must be at most %1 !</source>
        <translation>Die Anzahl der Pings darf höchstens %1 betragen!</translation>
    </message>
    <message>
        <source>The time-out must be at least 1 ms !</source>
        <translation>Das Timeout muss mindestens 1 ms betragen!</translation>
    </message>
    <message>
        <source>Invalid IPv4 address: %1 !</source>
        <translation>Ungültige IPv4-Adresse: %1!</translation>
    </message>
    <message>
        <source>Unable to extract RID !</source>
        <translation>Die RID kann nicht ermittelt werden!</translation>
    </message>
    <message>
        <source>The lobby page holds no link to room %1 !</source>
        <translation>Die Lobby-Seite enthält keinen Link zu Raum %1!</translation>
    </message>
    <message>
        <source>The link to room %1 on the lobby page is not closed !</source>
        <translation>Der Link zu Raum %1 auf der Lobby-Seite ist nicht abgeschlossen!</translation>
    </message>
    <message>
        <source>Failed when checking for updates !</source>
        <translation>Fehler bei der Suche nach Updates!</translation>
    </message>
    <message>
        <source>Failed when downloading updates !</source>
        <translation>Fehler beim Herunterladen der Updates!</translation>
    </message>
    <message>
        <source>Unahandled exception when checking for updates !</source>
        <translation>Unbehandelte Ausnahme bei der Suche nach Updates!</translation>
    </message>
    <message>
        <source>Error: %1</source>
        <translation>Fehler: %1</translation>
    </message>
    <message>
        <source>Update server could be down, please try again later !</source>
        <translation>Der Update-Server ist eventuell nicht erreichbar, bitte später erneut versuchen!</translation>
    </message>
    <message>
        <source>Update will abort !</source>
        <translation>Das Update wird abgebrochen!</translation>
    </message>
    <message>
        <source>The update site did not answer within %1 s.</source>
        <translation>Die Update-Seite hat nicht innerhalb von %1 s geantwortet.</translation>
    </message>
    <message>
        <source>The update site sent nothing for %1 s.</source>
        <translation>Die Update-Seite hat %1 s lang nichts gesendet.</translation>
    </message>
    <message>
        <source>The update site&apos;s files cannot be verified: they come over plain http and no update key is set !</source>
        <translation>Die Dateien der Update-Seite können nicht geprüft werden: Sie kommen über unverschlüsseltes http, und es ist kein Update-Schlüssel gesetzt!</translation>
    </message>
    <message>
        <source>Set the update key in Options or use an https update address.</source>
        <translation>Legen Sie den Update-Schlüssel in den Optionen fest oder verwenden Sie eine https-Update-Adresse.</translation>
    </message>
    <message>
        <source>The update files do not agree: %1 names version %2, %3 offers %4 !</source>
        <translation>Die Update-Dateien widersprechen sich: %1 nennt Version %2, %3 bietet %4 an!</translation>
    </message>
    <message>
        <source>Unsafe file name in update file: %1 !</source>
        <translation>Unsicherer Dateiname in der Update-Datei: %1!</translation>
    </message>
    <message>
        <source>Unable to create directory tree for file path: %1</source>
        <translation>Die Ordnerstruktur für den Dateipfad kann nicht angelegt werden: %1</translation>
    </message>
    <message>
        <source>Response too large: more than %1 bytes</source>
        <translation>Antwort zu groß: mehr als %1 Bytes</translation>
    </message>
    <message>
        <source>The update key is not a minisign public key: give its base64 line or its .pub file !</source>
        <translation>Der Update-Schlüssel ist kein öffentlicher minisign-Schlüssel: Geben Sie seine base64-Zeile oder seine .pub-Datei an!</translation>
    </message>
    <message>
        <source> Tracing route to %1 over a maximum of %2 hops, pinging each hop %3 times with %4 bytes of data.</source>
        <translation> Route zu %1 wird verfolgt, über maximal %2 Hops; jeder Hop wird %3-mal mit %4 Bytes Daten gepingt.</translation>
    </message>
    <message>
        <source>   Cycle %1</source>
        <translation>   Runde %1</translation>
    </message>
    <message>
        <source>Unable to resolve host: %1 !</source>
        <translation>Host kann nicht aufgelöst werden: %1!</translation>
    </message>
    <message>
        <source>&lt;Not Resolved&gt;</source>
        <translation>&lt;Nicht aufgelöst&gt;</translation>
    </message>
    <message>
        <source>&lt;Skipped&gt;</source>
        <translation>&lt;Ausgelassen&gt;</translation>
    </message>
    <message>
        <source>Retrieving...</source>
        <translation>Wird abgerufen...</translation>
    </message>
    <message>
        <source>Trace Complete.</source>
        <translation>Trace abgeschlossen.</translation>
    </message>
    <message>
        <source>Trace Cancelled.</source>
        <translation>Trace abgebrochen.</translation>
    </message>
    <message>
        <source>Trace Stopped in cycle %1.</source>
        <translation>Trace in Runde %1 gestoppt.</translation>
    </message>
    <message>
        <source>no measurements</source>
        <translation>keine Messungen</translation>
    </message>
    <message>
        <source>no answer, loss 100% (1 measurement)</source>
        <translation>keine Antwort, Verlust 100% (1 Messung)</translation>
    </message>
    <message>
        <source>no answer, loss 100% (%1 measurements)</source>
        <translation>keine Antwort, Verlust 100% (%1 Messungen)</translation>
    </message>
    <message>
        <source>min %1 ms, avg %2 ms, max %3 ms, loss %4%, jitter %5 ms (1 measurement)</source>
        <translation>min. %1 ms, Mittel %2 ms, max. %3 ms, Verlust %4%, Jitter %5 ms (1 Messung)</translation>
    </message>
    <message>
        <source>min %1 ms, avg %2 ms, max %3 ms, loss %4%, jitter %5 ms (%6 measurements)</source>
        <translation>min. %1 ms, Mittel %2 ms, max. %3 ms, Verlust %4%, Jitter %5 ms (%6 Messungen)</translation>
    </message>
    <message>
        <source>answers again</source>
        <translation>antwortet wieder</translation>
    </message>
    <message>
        <source>has a free slot</source>
        <translation>hat einen freien Slot</translation>
    </message>
    <message>
        <source>answers fast</source>
        <translation>antwortet schnell</translation>
    </message>
    <message>
        <source>reached %1 players</source>
        <translation>hat %1 Spieler erreicht</translation>
    </message>
    <message>
        <source>%1/%2 players</source>
        <translation>%1/%2 Spieler</translation>
    </message>
    <message>
        <source>%1 ms, green up to %2 ms</source>
        <translation>%1 ms, grün bis %2 ms</translation>
    </message>
</context>
<context>
    <name>ErrorBox</name>
    <message>
        <source>Unhandled exception !</source>
        <translation>Unbehandelte Ausnahme!</translation>
    </message>
</context>
<context>
    <name>HistoryChart</name>
    <message>
        <source>Game query (ms)</source>
        <translation>Spielabfrage (ms)</translation>
    </message>
    <message>
        <source>ICMP average (ms)</source>
        <translation>ICMP-Mittelwert (ms)</translation>
    </message>
    <message>
        <source>Players</source>
        <translation>Spieler</translation>
    </message>
    <message>
        <source>No answer</source>
        <translation>Keine Antwort</translation>
    </message>
</context>
<context>
    <name>JpegWriter</name>
    <message>
        <source>Unable to make the JPEG picture !</source>
        <translation>Das JPEG-Bild kann nicht erstellt werden!</translation>
    </message>
    <message>
        <source>The picture has no pixels.</source>
        <translation>Das Bild hat keine Pixel.</translation>
    </message>
</context>
<context>
    <name>LobbyPane</name>
    <message>
        <source>Loading %1</source>
        <translation>%1 wird geladen</translation>
    </message>
</context>
<context>
    <name>LobbyWebPage</name>
    <message>
        <source>Lobby not reached</source>
        <translation>Lobby nicht erreicht</translation>
    </message>
    <message>
        <source>The lobby could not be reached</source>
        <translation>Die Lobby konnte nicht erreicht werden</translation>
    </message>
    <message>
        <source>The lobby is the game network&apos;s web site. Its pages list the game rooms, and a click on a room&apos;s join link adds that server to the server list below.</source>
        <translation>Die Lobby ist die Website des Spielnetzes. Ihre Seiten listen die Spielräume auf, und ein Klick auf den Beitrittslink eines Raums fügt diesen Server der Serverliste unten hinzu.</translation>
    </message>
    <message>
        <source>Its address is set in &lt;b&gt;Options&lt;/b&gt; (Ctrl+O), page &lt;b&gt;Game Setup&lt;/b&gt;, &lt;b&gt;Homepage Browser&lt;/b&gt;; the join page&apos;s address beside it, &lt;b&gt;Join Link&lt;/b&gt;. &lt;b&gt;Home&lt;/b&gt; (Alt+Home) tries again.</source>
        <extracomment>HTML: &lt;b&gt; marks the window&apos;s captions; name them as the window shows them in this language.</extracomment>
        <translation>Ihre Adresse steht in &lt;b&gt;Optionen&lt;/b&gt; (Strg+O), Seite &lt;b&gt;Spiel&lt;/b&gt;, unter &lt;b&gt;Browser-Startseite&lt;/b&gt;; die Adresse der Beitrittsseite daneben unter &lt;b&gt;Link Beitreten&lt;/b&gt;. &lt;b&gt;Startseite&lt;/b&gt; (Alt+Pos1) versucht es erneut.</translation>
    </message>
</context>
<context>
    <name>QtUpdatePrompts</name>
    <message>
        <source>%1 closes now to install version %2.</source>
        <extracomment>%1 is the program&apos;s name, %2 the version being installed.</extracomment>
        <translation>%1 wird jetzt beendet, um Version %2 zu installieren.</translation>
    </message>
</context>
<context>
    <name>ServerCommands</name>
    <message>
        <source>Failed when verifying the IP !</source>
        <translation>Die IP konnte nicht überprüft werden!</translation>
    </message>
</context>
<context>
    <name>ServerTableModel</name>
    <message>
        <source>IP/Port</source>
        <translation>IP/Port</translation>
    </message>
    <message>
        <source>Game Name</source>
        <translation>Spielname</translation>
    </message>
    <message>
        <source>Players</source>
        <translation>Spieler</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Typ</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>Version</translation>
    </message>
    <message>
        <source>Ded</source>
        <translation>Ded.</translation>
    </message>
    <message>
        <source>Skins</source>
        <translation>Skins</translation>
    </message>
    <message>
        <source>Country</source>
        <translation>Land</translation>
    </message>
    <message>
        <source>Min</source>
        <translation>Min</translation>
    </message>
    <message>
        <source>Max</source>
        <translation>Max</translation>
    </message>
    <message>
        <source>Avg</source>
        <translation>Mittel</translation>
    </message>
    <message>
        <source>Loss</source>
        <translation>Verlust</translation>
    </message>
    <message>
        <source>%1, %2</source>
        <extracomment>A row for a screen reader: its address, then its state in words (&quot;good&quot;).</extracomment>
        <translation>%1, %2</translation>
    </message>
    <message>
        <source>good</source>
        <translation>gut</translation>
    </message>
    <message>
        <source>fair</source>
        <translation>mäßig</translation>
    </message>
    <message>
        <source>not answering</source>
        <translation>antwortet nicht</translation>
    </message>
    <message>
        <source>poor</source>
        <translation>schlecht</translation>
    </message>
    <message>
        <source>not measured</source>
        <translation>nicht gemessen</translation>
    </message>
    <message>
        <source>History</source>
        <translation>Verlauf</translation>
    </message>
    <message>
        <source>Response times of the last 10 minutes; red marks: no answer</source>
        <translation>Antwortzeiten der letzten 10 Minuten; rote Striche: keine Antwort</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Ja</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Nein</translation>
    </message>
    <message>
        <source>checked for the refresh</source>
        <translation>für die Aktualisierung angehakt</translation>
    </message>
    <message>
        <source>not checked for the refresh</source>
        <translation>nicht für die Aktualisierung angehakt</translation>
    </message>
</context>
<context>
    <name>SparklineDelegate</name>
    <message>
        <source>Last %1 minutes: %2</source>
        <translation>Letzte %1 Minuten: %2</translation>
    </message>
</context>
<context>
    <name>TfrmAbout</name>
    <message>
        <source>About</source>
        <translation>Über</translation>
    </message>
    <message>
        <source>Kordax Rarizu v.%1</source>
        <translation>Kordax Rarizu v.%1</translation>
    </message>
    <message>
        <source>Written by %1 - %2</source>
        <translation>Geschrieben von %1 - %2</translation>
    </message>
    <message>
        <source>EMail %1</source>
        <translation>E-Mail %1</translation>
    </message>
    <message>
        <source>ICQ: %1</source>
        <translation>ICQ: %1</translation>
    </message>
    <message>
        <source>ICQ %1</source>
        <translation>ICQ %1</translation>
    </message>
    <message>
        <source>KordaxVuraza Home</source>
        <translation>KordaxVuraza-Startseite</translation>
    </message>
    <message>
        <source>Visit KordaxVuraza @ Home</source>
        <translation>KordaxVuraza-Startseite besuchen</translation>
    </message>
    <message>
        <source>KordaxVuraza Forum</source>
        <translation>KordaxVuraza-Forum</translation>
    </message>
    <message>
        <source>Visit KordaxVuraza support forum</source>
        <translation>Support-Forum von KordaxVuraza besuchen</translation>
    </message>
    <message>
        <source>Vuraza Clan</source>
        <translation>Vuraza Clan</translation>
    </message>
    <message>
        <source>Visit Vuraza Clan</source>
        <translation>Vuraza Clan besuchen</translation>
    </message>
    <message>
        <source>Kordax Fans</source>
        <translation>Kordax Fans</translation>
    </message>
    <message>
        <source>Visit Kordax Fans</source>
        <translation>Kordax Fans besuchen</translation>
    </message>
</context>
<context>
    <name>TfrmAddServer</name>
    <message>
        <source>Add Server</source>
        <translation>Server hinzufügen</translation>
    </message>
    <message>
        <source> IP / Url - Port:</source>
        <translation> IP/Url - Port:</translation>
    </message>
    <message>
        <source>IP / Url</source>
        <translation>IP / URL</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>Port</translation>
    </message>
    <message>
        <source> Vexa Key:</source>
        <translation> Vexa-Key:</translation>
    </message>
    <message>
        <source>Server Identifier</source>
        <translation>Serverkennung</translation>
    </message>
    <message>
        <source>&amp;Ok</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>Add this server to the current list</source>
        <translation>Diesen Server zur aktuellen Liste hinzufügen</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Abbrechen</translation>
    </message>
    <message>
        <source>Close without adding a server</source>
        <translation>Schließen, ohne einen Server hinzuzufügen</translation>
    </message>
    <message>
        <source>IP / Url - Port</source>
        <translation>IP / URL - Port</translation>
    </message>
    <message>
        <source>Vexa Key</source>
        <translation>Vexa-Key</translation>
    </message>
    <message>
        <source>IP/Url is missing !</source>
        <translation>IP/URL fehlt!</translation>
    </message>
    <message>
        <source>Port is missing !</source>
        <translation>Port fehlt!</translation>
    </message>
    <message>
        <source>Invalid Port !<byte value="xd"/>
The expected port is a number from 1 to 65535 !</source>
        <translation>Ungültiger Port!<byte value="xd"/>
Der Port muss eine Zahl von 1 bis 65535 sein!</translation>
    </message>
    <message>
        <source>Invalid VexaKey !<byte value="xd"/>
The expected length is at least: 15 bytes !</source>
        <translation>Ungültiger Vexa-Key!<byte value="xd"/>
Die Länge muss mindestens 15 Bytes betragen!</translation>
    </message>
    <message>
        <source>Invalid VexaKey format !<byte value="xd"/>
</source>
        <translation>Ungültiges Vexa-Key-Format!<byte value="xd"/>
</translation>
    </message>
</context>
<context>
    <name>TfrmCheckUpdates</name>
    <message>
        <source>New Version Available</source>
        <translation>Neue Version verfügbar</translation>
    </message>
    <message>
        <source> Your Version:</source>
        <translation> Ihre Version:</translation>
    </message>
    <message>
        <source> Latest Version:</source>
        <translation> Verfügbar:</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Abbrechen</translation>
    </message>
    <message>
        <source>Close without updating</source>
        <translation>Schließen, ohne zu aktualisieren</translation>
    </message>
    <message>
        <source>&amp;Update</source>
        <translation>&amp;Update</translation>
    </message>
    <message>
        <source>Download this version and hand over to the updater</source>
        <translation>Diese Version herunterladen und an den Updater übergeben</translation>
    </message>
    <message>
        <source>Release notes</source>
        <translation>Versionshinweise</translation>
    </message>
    <message>
        <source> Application:</source>
        <translation> Programm:</translation>
    </message>
    <message>
        <source>%1 is up to date</source>
        <translation>%1 ist auf dem neuesten Stand</translation>
    </message>
    <message>
        <source>No updates available</source>
        <translation>Keine Updates verfügbar</translation>
    </message>
    <message>
        <source>New version of %1 available</source>
        <translation>Neue Version von %1 verfügbar</translation>
    </message>
    <message>
        <source>&amp;Ok</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Signed with the trusted update key.</source>
        <translation>Mit dem vertrauenswürdigen Update-Schlüssel signiert.</translation>
    </message>
    <message>
        <source>Signed with the trusted update key, on %1.</source>
        <translation>Am %1 mit dem vertrauenswürdigen Update-Schlüssel signiert.</translation>
    </message>
    <message>
        <source>Signed with the trusted update key for release %1.</source>
        <translation>Mit dem vertrauenswürdigen Update-Schlüssel für Version %1 signiert.</translation>
    </message>
    <message>
        <source>Signed with the trusted update key for release %1, on %2.</source>
        <translation>Am %2 mit dem vertrauenswürdigen Update-Schlüssel für Version %1 signiert.</translation>
    </message>
    <message>
        <source>Verified by the update site&apos;s https certificate.</source>
        <translation>Durch das https-Zertifikat der Update-Seite bestätigt.</translation>
    </message>
    <message>
        <source>This copy is installed where it cannot update itself: version %1 comes the way it was installed (your package manager, or a new install).</source>
        <translation>Diese Kopie ist so installiert, dass sie sich nicht selbst aktualisieren kann: Version %1 kommt auf dem Weg, auf dem sie installiert wurde (über Ihre Paketverwaltung oder eine Neuinstallation).</translation>
    </message>
    <message>
        <source>Version: %1, Released: %2</source>
        <translation>Version: %1, veröffentlicht: %2</translation>
    </message>
</context>
<context>
    <name>TfrmConfig</name>
    <message>
        <source>Locate Kordax.exe</source>
        <translation>Kordax.exe suchen</translation>
    </message>
    <message>
        <source>You have to locate kordax.exe !</source>
        <translation>Bitte geben Sie an, wo kordax.exe liegt!</translation>
    </message>
    <message>
        <source>Username / password is missing !<byte value="xd"/>
Uncheck express login if you dont want to use express login.</source>
        <translation>Benutzername / Passwort fehlt!<byte value="xd"/>
Entfernen Sie den Haken bei Express-Login, wenn Sie Express-Login nicht verwenden möchten.</translation>
    </message>
    <message>
        <source>The update address must start with http:// or https:// !</source>
        <translation>Die Update-Adresse muss mit http:// oder https:// beginnen!</translation>
    </message>
    <message>
        <source>Locate apllication to launch</source>
        <translation>Zu startendes Programm suchen</translation>
    </message>
    <message>
        <source>All files</source>
        <translation>Alle Dateien</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>Optionen</translation>
    </message>
    <message>
        <source>Game Setup</source>
        <translation>Spiel</translation>
    </message>
    <message>
        <source>Ping Options</source>
        <translation>Ping-Optionen</translation>
    </message>
    <message>
        <source>Trace Options</source>
        <translation>Trace-Optionen</translation>
    </message>
    <message>
        <source>Misc</source>
        <translation>Sonstiges</translation>
    </message>
    <message>
        <source>Proxy</source>
        <translation>Proxy</translation>
    </message>
    <message>
        <source>Launch</source>
        <translation>Startleiste</translation>
    </message>
    <message>
        <source>Stat Games</source>
        <translation>Statistik</translation>
    </message>
    <message>
        <source>&amp;Ok</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Abbrechen</translation>
    </message>
    <message>
        <source>Keep these settings and save them</source>
        <translation>Diese Einstellungen übernehmen und speichern</translation>
    </message>
    <message>
        <source>Close without changing any setting</source>
        <translation>Schließen, ohne Einstellungen zu ändern</translation>
    </message>
    <message>
        <source> Kordax Folder:</source>
        <translation> Kordax-Ordner:</translation>
    </message>
    <message>
        <source>If this is empty, you have to locate Kordax.exe by pressing the ... button</source>
        <translation>Ist das Feld leer, suchen Sie Kordax.exe über die Schaltfläche ...</translation>
    </message>
    <message>
        <source>Kordax Folder</source>
        <translation>Kordax-Ordner</translation>
    </message>
    <message>
        <source>Locate kordax.exe</source>
        <translation>kordax.exe suchen</translation>
    </message>
    <message>
        <source> Homepage Browser:</source>
        <translation> Browser-Startseite:</translation>
    </message>
    <message>
        <source> Play Stats Link:</source>
        <translation> Link Statistik-Spiel:</translation>
    </message>
    <message>
        <source> Browse Vexa Link:</source>
        <translation> Link Vexa-Server:</translation>
    </message>
    <message>
        <source> Browse Public Link:</source>
        <translation> Link öffentliche Server:</translation>
    </message>
    <message>
        <source> Browse Private Link:</source>
        <translation> Link private Server:</translation>
    </message>
    <message>
        <source> Join Link:</source>
        <translation> Link Beitreten:</translation>
    </message>
    <message>
        <source> Run Windows programs with:</source>
        <translation> Windows-Programme starten mit:</translation>
    </message>
    <message>
        <source>Run Windows programs with</source>
        <translation>Windows-Programme starten mit</translation>
    </message>
    <message>
        <source>The command that starts Windows programs such as kordax.exe, for example wine; empty: start them directly</source>
        <translation>Der Befehl, der Windows-Programme wie kordax.exe startet, zum Beispiel wine; leer: direkt starten</translation>
    </message>
    <message>
        <source>The Kordax folder is the folder that holds the game&apos;s kordax.exe. On Linux the game runs under Wine, so it lies in a Wine prefix, for example ~/.wine/drive_c/Games/Kordax/.</source>
        <translation>Der Kordax-Ordner ist der Ordner mit der kordax.exe des Spiels. Unter Linux läuft das Spiel unter Wine und liegt daher in einem Wine-Präfix, zum Beispiel ~/.wine/drive_c/Games/Kordax/.</translation>
    </message>
    <message>
        <source>Max Loss (%)</source>
        <translation>Max. Verlust (%)</translation>
    </message>
    <message>
        <source> Green:</source>
        <translation> Grün:</translation>
    </message>
    <message>
        <source> Yellow:</source>
        <translation> Gelb:</translation>
    </message>
    <message>
        <source>%1 %2</source>
        <extracomment>A limit&apos;s name for screen readers: its row (a colour), then its column&apos;s heading.</extracomment>
        <translation>%1 %2</translation>
    </message>
    <message>
        <source> Red:</source>
        <translation> Rot:</translation>
    </message>
    <message>
        <source>Above Yellow</source>
        <translation>Über Gelb</translation>
    </message>
    <message>
        <source> Number of pings:</source>
        <translation> Anzahl Pings:</translation>
    </message>
    <message>
        <source> Number of bytes in ping:</source>
        <translation> Bytes pro Ping:</translation>
    </message>
    <message>
        <source>32 bytes is a good ping size</source>
        <translation>32 Bytes sind eine gute Ping-Größe</translation>
    </message>
    <message>
        <source> Ping timeout (ms):</source>
        <translation> Ping-Timeout (ms):</translation>
    </message>
    <message>
        <source>Max Ping (ms)</source>
        <translation>Max. Ping (ms)</translation>
    </message>
    <message>
        <source> Number of pings pr hop:</source>
        <translation> Pings pro Hop:</translation>
    </message>
    <message>
        <source>Max Range (ms)</source>
        <translation>Max. Spanne (ms)</translation>
    </message>
    <message>
        <source> Resolve names:</source>
        <translation> Namen auflösen:</translation>
    </message>
    <message>
        <source>Skip First Hop</source>
        <translation>Ersten Hop auslassen</translation>
    </message>
    <message>
        <source> Max number of hops:</source>
        <translation> Max. Anzahl Hops:</translation>
    </message>
    <message>
        <source> Repeat every (ms):</source>
        <translation> Wiederholen alle (ms):</translation>
    </message>
    <message>
        <source>A repeating trace starts a cycle at most this often (at least 100 ms), so that no router on the way is flooded</source>
        <translation>Ein wiederholter Trace beginnt höchstens in diesem Abstand eine neue Runde (mindestens 100 ms), damit kein Router auf dem Weg überlastet wird</translation>
    </message>
    <message>
        <source>Close pinger on join:</source>
        <translation>Pinger beim Beitreten schließen:</translation>
    </message>
    <message>
        <source>Close pinger on join</source>
        <translation>Pinger beim Beitreten schließen</translation>
    </message>
    <message>
        <source> Autorefresh mode:</source>
        <translation> Auto-Aktualisierung:</translation>
    </message>
    <message>
        <source>One ICMP Ping and one Vexa Ping</source>
        <translation>Ein ICMP-Ping und ein Vexa-Ping</translation>
    </message>
    <message>
        <source>One Vexa Ping</source>
        <translation>Ein Vexa-Ping</translation>
    </message>
    <message>
        <source> Auto create playlist on exit:</source>
        <translation> Playlist beim Beenden erstellen:</translation>
    </message>
    <message>
        <source> Auto save on exit:</source>
        <translation> Beim Beenden speichern:</translation>
    </message>
    <message>
        <source> Keep server history on disk:</source>
        <translation> Serververlauf auf Festplatte behalten:</translation>
    </message>
    <message>
        <source> Window in English:</source>
        <translation> Fenster auf Englisch:</translation>
    </message>
    <message>
        <source>Show the window in English whatever the desktop&apos;s language (from the next start)</source>
        <translation>Das Fenster unabhängig von der Desktop-Sprache auf Englisch anzeigen (ab dem nächsten Start)</translation>
    </message>
    <message>
        <source> Local UDP Port:</source>
        <translation> Lokaler UDP-Port:</translation>
    </message>
    <message>
        <source> Default Vexa UDP port:</source>
        <translation> Standard-Vexa-UDP-Port:</translation>
    </message>
    <message>
        <source> Retrieve timeout:</source>
        <translation> Abruf-Timeout:</translation>
    </message>
    <message>
        <source> ProxyType:</source>
        <translation> Proxy-Typ:</translation>
    </message>
    <message>
        <source>No Proxy</source>
        <translation>Kein Proxy</translation>
    </message>
    <message>
        <source>HTTP Proxy</source>
        <translation>HTTP-Proxy</translation>
    </message>
    <message>
        <source>Proxy type</source>
        <translation>Proxy-Typ</translation>
    </message>
    <message>
        <source>Server</source>
        <translation>Server</translation>
    </message>
    <message>
        <source> ProxyServer:</source>
        <translation> Proxy-Server:</translation>
    </message>
    <message>
        <source> ProxyPort:</source>
        <translation> Proxy-Port:</translation>
    </message>
    <message>
        <source>Authenticate</source>
        <translation>Authentifizierung</translation>
    </message>
    <message>
        <source> Use  Authentication:</source>
        <translation> Authentifizierung verwenden:</translation>
    </message>
    <message>
        <source> ProxyUserName:</source>
        <translation> Proxy-Benutzername:</translation>
    </message>
    <message>
        <source> ProxyPassword:</source>
        <translation> Proxy-Passwort:</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Update</translation>
    </message>
    <message>
        <source>The web folder the program&apos;s updates come from; an https address needs no key</source>
        <translation>Der Webordner, aus dem die Updates des Programms kommen; eine https-Adresse braucht keinen Schlüssel</translation>
    </message>
    <message>
        <source>minisign public key: its base64 line, or paste its .pub file</source>
        <translation>Öffentlicher minisign-Schlüssel: seine base64-Zeile, oder den Inhalt seiner .pub-Datei einfügen</translation>
    </message>
    <message>
        <source>Update files must carry a minisign signature by this key; empty: only files fetched over https are trusted</source>
        <translation>Update-Dateien müssen eine minisign-Signatur dieses Schlüssels tragen; leer: nur über https geladene Dateien gelten als vertrauenswürdig</translation>
    </message>
    <message>
        <source>An update file larger than this many megabytes is refused</source>
        <translation>Eine Update-Datei, die größer als so viele Megabyte ist, wird abgelehnt</translation>
    </message>
    <message>
        <source> UpdateURL:</source>
        <translation> Update-URL:</translation>
    </message>
    <message>
        <source> UpdatePublicKey:</source>
        <translation> Update-Schlüssel:</translation>
    </message>
    <message>
        <source> MaxUpdateFileMB:</source>
        <translation> Max. Update-Datei (MB):</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Path</source>
        <translation>Pfad</translation>
    </message>
    <message>
        <source>Remove application from launch bar</source>
        <translation>Programm aus der Startleiste entfernen</translation>
    </message>
    <message>
        <source>Move application up</source>
        <translation>Programm nach oben verschieben</translation>
    </message>
    <message>
        <source>Move application down</source>
        <translation>Programm nach unten verschieben</translation>
    </message>
    <message>
        <source> Name:</source>
        <translation> Name:</translation>
    </message>
    <message>
        <source> Path:</source>
        <translation> Pfad:</translation>
    </message>
    <message>
        <source>A command line: the program, then its arguments; quote a part that holds spaces</source>
        <translation>Eine Befehlszeile: das Programm, dann seine Argumente; Teile mit Leerzeichen in Anführungszeichen setzen</translation>
    </message>
    <message>
        <source>Locate application to launch</source>
        <translation>Zu startendes Programm suchen</translation>
    </message>
    <message>
        <source>Locate the program to launch</source>
        <translation>Das zu startende Programm suchen</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Hinzufügen</translation>
    </message>
    <message>
        <source>Add application to launch bar</source>
        <translation>Programm zur Startleiste hinzufügen</translation>
    </message>
    <message>
        <source>Use express login</source>
        <translation>Express-Login verwenden</translation>
    </message>
    <message>
        <source> Login Name:</source>
        <translation> Login-Name:</translation>
    </message>
    <message>
        <source> Password:</source>
        <translation> Passwort:</translation>
    </message>
    <message>
        <source> Stat Join Link:</source>
        <translation> Link Statistik-Beitritt:</translation>
    </message>
    <message>
        <source> Stat Login Link:</source>
        <translation> Link Statistik-Login:</translation>
    </message>
    <message>
        <source>Note: If you enable express login, it will expose your login information readable in startup.htm and in the cfg file.</source>
        <translation>Hinweis: Mit Express-Login stehen Ihre Login-Daten lesbar in startup.htm und in der cfg-Datei.</translation>
    </message>
    <message>
        <source>Options pages</source>
        <translation>Seiten der Optionen</translation>
    </message>
</context>
<context>
    <name>TfrmDownloadUpdates</name>
    <message>
        <source>Downloading updates</source>
        <translation>Updates werden heruntergeladen</translation>
    </message>
    <message>
        <source>Current File</source>
        <translation>Aktuelle Datei</translation>
    </message>
    <message>
        <source> Downloading file:</source>
        <translation> Lade Datei:</translation>
    </message>
    <message>
        <source>File Progress</source>
        <translation>Dateifortschritt</translation>
    </message>
    <message>
        <source> Downloaded files:</source>
        <translation> Geladene Dateien:</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Abbrechen</translation>
    </message>
    <message>
        <source>Stop the download; nothing is installed</source>
        <translation>Download abbrechen; es wird nichts installiert</translation>
    </message>
    <message>
        <source> Done</source>
        <translation> Fertig</translation>
    </message>
    <message>
        <source>Unable to download update details !<byte value="xd"/>
Error: %1</source>
        <translation>Update-Details können nicht heruntergeladen werden!<byte value="xd"/>
Fehler: %1</translation>
    </message>
    <message>
        <source>Unhandled exception</source>
        <translation>Unbehandelte Ausnahme</translation>
    </message>
    <message>
        <source> Cancelling...</source>
        <translation> Wird abgebrochen...</translation>
    </message>
    <message>
        <source> Downloaded files: %1/%2</source>
        <translation> Geladene Dateien: %1/%2</translation>
    </message>
    <message>
        <source>%p%  ·  %1</source>
        <extracomment>%p% is the share of the file done (&quot;50%&quot;), %1 the time left (&quot;12 s left&quot;).</extracomment>
        <translation>%p%  ·  %1</translation>
    </message>
    <message>
        <source> FileSize: %1 KB</source>
        <translation> Dateigröße: %1 KB</translation>
    </message>
    <message>
        <source> Speed: %1 KB/sec</source>
        <translation> Geschwindigkeit: %1 KB/sec</translation>
    </message>
    <message>
        <source>%1 s left</source>
        <translation>noch %1 s</translation>
    </message>
    <message>
        <source>%1 min %2 s left</source>
        <translation>noch %1 min %2 s</translation>
    </message>
    <message>
        <source>%1 h %2 min left</source>
        <translation>noch %1 h %2 min</translation>
    </message>
    <message>
        <source>Verified files</source>
        <translation>Geprüfte Dateien</translation>
    </message>
</context>
<context>
    <name>TfrmGetServerInfo</name>
    <message>
        <source>Retrieving ServerInfo, Please Wait !</source>
        <translation>Serverinfos werden abgerufen, bitte warten!</translation>
    </message>
    <message>
        <source>NO RESPONSE FROM VEXA !</source>
        <translation>KEINE ANTWORT VON VEXA!</translation>
    </message>
    <message>
        <source>SERVER IS DOWN !</source>
        <translation>SERVER IST OFFLINE!</translation>
    </message>
</context>
<context>
    <name>TfrmHistory</name>
    <message>
        <source>History - %1</source>
        <translation>Verlauf - %1</translation>
    </message>
    <message>
        <source>&amp;10 minutes</source>
        <translation>&amp;10 Minuten</translation>
    </message>
    <message>
        <source>The last ten minutes (Alt+1)</source>
        <translation>Die letzten zehn Minuten (Alt+1)</translation>
    </message>
    <message>
        <source>1 &amp;hour</source>
        <translation>1 &amp;Stunde</translation>
    </message>
    <message>
        <source>The last hour (Alt+H)</source>
        <translation>Die letzte Stunde (Alt+S)</translation>
    </message>
    <message>
        <source>&amp;All</source>
        <translation>&amp;Alles</translation>
    </message>
    <message>
        <source>Everything kept, the history file included (Alt+A)</source>
        <translation>Alles Gespeicherte, samt Verlaufsdatei (Alt+A)</translation>
    </message>
    <message>
        <source>Export &amp;CSV...</source>
        <translation>&amp;CSV exportieren...</translation>
    </message>
    <message>
        <source>Export &amp;PNG...</source>
        <translation>&amp;PNG exportieren...</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Close (Esc)</source>
        <translation>Schließen (Esc)</translation>
    </message>
    <message>
        <source>History chart</source>
        <translation>Verlaufsdiagramm</translation>
    </message>
    <message>
        <source>Reading the history file...</source>
        <translation>Verlaufsdatei wird gelesen...</translation>
    </message>
    <message>
        <source>The history file cannot be read.</source>
        <translation>Die Verlaufsdatei kann nicht gelesen werden.</translation>
    </message>
    <message>
        <source>%1 - last 10 minutes, %2 to %3</source>
        <translation>%1 - letzte 10 Minuten, %2 bis %3</translation>
    </message>
    <message>
        <source>%1 - last hour, %2 to %3</source>
        <translation>%1 - letzte Stunde, %2 bis %3</translation>
    </message>
    <message>
        <source>%1 - everything kept, %2 to %3</source>
        <translation>%1 - alles Gespeicherte, %2 bis %3</translation>
    </message>
    <message>
        <source>Could not write file: %1</source>
        <translation>Datei konnte nicht geschrieben werden: %1</translation>
    </message>
    <message>
        <source>Export history as CSV</source>
        <translation>Verlauf als CSV exportieren</translation>
    </message>
    <message>
        <source>Export chart as PNG</source>
        <translation>Diagramm als PNG exportieren</translation>
    </message>
    <message>
        <source>Writing the history...</source>
        <translation>Verlauf wird geschrieben...</translation>
    </message>
</context>
<context>
    <name>TfrmIntro</name>
    <message>
        <source>Thanks for choosing KordaxVuraza.

This is a install note, and will only be displayed once.

If you find this application useful please make a donation by 
clicking on the PayPal button below or by clicking on the PayPal 
button when the application is started.

PayPal is the world&apos;s largets online payment service.
It is 100% secure, using SSL technology.
Creating/owning a PayPal account is free.
Mimimum payment is 5$.

The application is freeware, but making a donation will secure 
continued support and development of this application.

Thanks for your support.

.Halvek</source>
        <translation>Danke, dass Sie sich für KordaxVuraza entschieden haben.

Dies ist ein Installationshinweis, er wird nur einmal angezeigt.

Wenn Ihnen dieses Programm gefällt, spenden Sie bitte über den 
PayPal-Button unten oder über den PayPal-Button, der beim 
Start des Programms erscheint.

PayPal ist der weltweit größte Online-Zahlungsdienst.
Er ist 100 % sicher und nutzt SSL-Technik.
Ein PayPal-Konto zu eröffnen und zu führen ist kostenlos.
Die Mindestzahlung beträgt 5 $.

Das Programm ist Freeware, aber eine Spende sichert die weitere 
Pflege und Entwicklung dieses Programms.

Danke für Ihre Unterstützung.

.Halvek</translation>
    </message>
    <message>
        <source>Donate</source>
        <translation>Spenden</translation>
    </message>
    <message>
        <source>Thanks for your support</source>
        <translation>Danke für Ihre Unterstützung</translation>
    </message>
    <message>
        <source>Note</source>
        <translation>Hinweis</translation>
    </message>
    <message>
        <source>Make a donation (opens the donation page)</source>
        <translation>Spenden (öffnet die Spendenseite)</translation>
    </message>
    <message>
        <source>&amp;Ok</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>Close this note (after the countdown)</source>
        <translation>Diesen Hinweis schließen (nach dem Countdown)</translation>
    </message>
</context>
<context>
    <name>TfrmMain</name>
    <message>
        <source>Save changes ? </source>
        <translation>Änderungen speichern? </translation>
    </message>
    <message>
        <source>Tell me when...	Ctrl+Shift+T</source>
        <translation>Benachrichtigen, wenn...	Ctrl+Shift+T</translation>
    </message>
    <message>
        <source>Join when a slot frees	Ctrl+J</source>
        <translation>Beitreten, sobald ein Slot frei wird	Ctrl+J</translation>
    </message>
    <message>
        <source>Tell me when...</source>
        <translation>Benachrichtigen, wenn...</translation>
    </message>
    <message>
        <source>Join when a slot frees</source>
        <translation>Beitreten, sobald ein Slot frei wird</translation>
    </message>
    <message>
        <source>No launch entry starts the game (kordax.exe): set one in Options.</source>
        <translation>Kein Eintrag der Startleiste startet das Spiel (kordax.exe): Legen Sie einen in den Optionen an.</translation>
    </message>
    <message>
        <source>The list %1 is gone: %2 cannot be joined from it.</source>
        <translation>Die Liste %1 gibt es nicht mehr: Ein Beitritt zu %2 über diese Liste ist nicht möglich.</translation>
    </message>
    <message>
        <source>  Joining %1 when a slot frees (Esc cancels)</source>
        <translation>  Beitritt zu %1, sobald ein Slot frei wird (Esc bricht ab)</translation>
    </message>
    <message>
        <source>Join when a slot frees waits for a full server: this one has not answered yet.</source>
        <translation>„Beitreten, sobald ein Slot frei wird“ wartet auf einen vollen Server: Dieser hat noch nicht geantwortet.</translation>
    </message>
    <message>
        <source>Join when a slot frees waits for a full server: this one has %1 players.</source>
        <translation>„Beitreten, sobald ein Slot frei wird“ wartet auf einen vollen Server: Dieser hat %1 Spieler.</translation>
    </message>
    <message>
        <source>Filter Servers</source>
        <translation>Server filtern</translation>
    </message>
    <message>
        <source>Servers shown</source>
        <translation>Angezeigte Server</translation>
    </message>
    <message>
        <source>Server filter</source>
        <translation>Serverfilter</translation>
    </message>
    <message>
        <source>Filter: words, players&gt;0, ping&lt;80, loss=0, free (Esc clears)</source>
        <extracomment>The filter&apos;s keywords (players, ping, loss, free) are what it reads: keep them in English.</extracomment>
        <translation>Filter: Wörter, players&gt;0, ping&lt;80, loss=0, free (Esc leert)</translation>
    </message>
    <message>
        <source>Show only the servers that match every term (%1)
Words: in the game name, type, country or version
players, ping (ms), loss (%) with &lt; &lt;= &gt; &gt;= = and a number
free: fewer players than the server takes
Esc clears the filter and shows every server</source>
        <extracomment>The filter&apos;s keywords (players, ping, loss, free) are what it reads: keep them in English.</extracomment>
        <translation>Nur Server zeigen, die zu jeder Angabe passen (%1)
Wörter: im Spielnamen, Typ, Land oder in der Version
players, ping (ms), loss (%) mit &lt; &lt;= &gt; &gt;= = und einer Zahl
free: weniger Spieler, als der Server aufnimmt
Esc leert den Filter und zeigt alle Server</translation>
    </message>
    <message>
        <source>
&quot;%1&quot; is no figure (a number is missing): it is looked for as a word</source>
        <translation>
„%1“ ist kein Vergleich (eine Zahl fehlt): Es wird als Wort gesucht</translation>
    </message>
    <message>
        <source>No server matches &quot;%1&quot;</source>
        <translation>Kein Server passt zu „%1“</translation>
    </message>
    <message>
        <source>▶ join</source>
        <translation>▶ beitreten</translation>
    </message>
    <message>
        <source>History...</source>
        <translation>Verlauf...</translation>
    </message>
    <message>
        <source>Kordax Rarizu v3.0 - made by players, for players</source>
        <translation>Kordax Rarizu v3.0 - von Spielern, für Spieler</translation>
    </message>
    <message>
        <source>Lobby</source>
        <translation>Lobby</translation>
    </message>
    <message>
        <source>Page loading</source>
        <translation>Seite wird geladen</translation>
    </message>
    <message>
        <source>News</source>
        <translation>News</translation>
    </message>
    <message>
        <source>Servers</source>
        <translation>Server</translation>
    </message>
    <message>
        <source>Servers of %1</source>
        <translation>Server in %1</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Zurück</translation>
    </message>
    <message>
        <source>Go Back</source>
        <translation>Eine Seite zurück</translation>
    </message>
    <message>
        <source>Forward</source>
        <translation>Vor</translation>
    </message>
    <message>
        <source>Go Forward</source>
        <translation>Eine Seite vor</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Stopp</translation>
    </message>
    <message>
        <source>Stop Loading Page</source>
        <translation>Laden der Seite stoppen</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Neu laden</translation>
    </message>
    <message>
        <source>Refresh Current Page</source>
        <translation>Aktuelle Seite neu laden</translation>
    </message>
    <message>
        <source>Home</source>
        <translation>Startseite</translation>
    </message>
    <message>
        <source>Go Home</source>
        <translation>Zur Startseite</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>Optionen</translation>
    </message>
    <message>
        <source>Donate</source>
        <translation>Spenden</translation>
    </message>
    <message>
        <source>Donate through PayPal (Secure)</source>
        <translation>Über PayPal spenden (sicher)</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Update</translation>
    </message>
    <message>
        <source>Check for updates</source>
        <translation>Nach Updates suchen</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Über</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>Checking for updates...</source>
        <translation>Suche nach Updates...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Stop the update check (Esc)</source>
        <translation>Update-Suche stoppen (Esc)</translation>
    </message>
    <message>
        <source>Cancel the update check</source>
        <translation>Update-Suche abbrechen</translation>
    </message>
    <message>
        <source> Server List:</source>
        <translation> Serverliste:</translation>
    </message>
    <message>
        <source>Add New Server List</source>
        <translation>Neue Serverliste anlegen</translation>
    </message>
    <message>
        <source>Delete Current Server List</source>
        <translation>Aktuelle Serverliste löschen</translation>
    </message>
    <message>
        <source>Rename Current Server List</source>
        <translation>Aktuelle Serverliste umbenennen</translation>
    </message>
    <message>
        <source>Save Changes</source>
        <translation>Änderungen speichern</translation>
    </message>
    <message>
        <source>Create Playlist (startup.htm)</source>
        <translation>Playlist erstellen (startup.htm)</translation>
    </message>
    <message>
        <source>Ping</source>
        <translation>Ping</translation>
    </message>
    <message>
        <source>ICMP Ping Selected And Refresh GameInfo</source>
        <translation>Auswahl per ICMP pingen und Spielinfos aktualisieren</translation>
    </message>
    <message>
        <source>Vexa Ping</source>
        <translation>Vexa-Ping</translation>
    </message>
    <message>
        <source>Vexa Ping Selected And Refresh GameInfo</source>
        <translation>Auswahl per Vexa pingen und Spielinfos aktualisieren</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Entfernen</translation>
    </message>
    <message>
        <source>Remove Selected</source>
        <translation>Auswahl entfernen</translation>
    </message>
    <message>
        <source>Copy IP</source>
        <translation>IP kopieren</translation>
    </message>
    <message>
        <source>Copy IP to Clipboard</source>
        <translation>IP in die Zwischenablage kopieren</translation>
    </message>
    <message>
        <source>Copy Vexa Key</source>
        <translation>Vexa-Key kopieren</translation>
    </message>
    <message>
        <source>Copy Vexa IP to Clipboard</source>
        <translation>Vexa-Key in die Zwischenablage kopieren</translation>
    </message>
    <message>
        <source>Trace</source>
        <translation>Trace</translation>
    </message>
    <message>
        <source>Trace Selected</source>
        <translation>Trace für die Auswahl starten</translation>
    </message>
    <message>
        <source>Ping All</source>
        <translation>Alle pingen</translation>
    </message>
    <message>
        <source>ICMP Ping All And Refresh GameInfo</source>
        <translation>Alle per ICMP pingen und Spielinfos aktualisieren</translation>
    </message>
    <message>
        <source>Vexa Ping All</source>
        <translation>Vexa-Ping alle</translation>
    </message>
    <message>
        <source>Vexa Ping All And Refresh GameInfo</source>
        <translation>Alle per Vexa pingen und Spielinfos aktualisieren</translation>
    </message>
    <message>
        <source>Remove All</source>
        <translation>Alle entfernen</translation>
    </message>
    <message>
        <source>Check All</source>
        <translation>Alle anhaken</translation>
    </message>
    <message>
        <source>Check All for Autorefresh</source>
        <translation>Alle für die Auto-Aktualisierung anhaken</translation>
    </message>
    <message>
        <source>UnCheck All</source>
        <translation>Haken entfernen</translation>
    </message>
    <message>
        <source>Uncheck all</source>
        <translation>Alle Haken entfernen</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Hinzufügen</translation>
    </message>
    <message>
        <source>Add Server</source>
        <translation>Server hinzufügen</translation>
    </message>
    <message>
        <source>History...	Ctrl+H</source>
        <translation>Verlauf...	Ctrl+H</translation>
    </message>
    <message>
        <source>Enter name of server list: </source>
        <translation>Name der Serverliste eingeben: </translation>
    </message>
    <message>
        <source>Are you really sure you want to delete this group: %1</source>
        <translation>Diese Serverliste wirklich löschen: %1</translation>
    </message>
    <message>
        <source>Rename Server List</source>
        <translation>Serverliste umbenennen</translation>
    </message>
    <message>
        <source>Enter new name of server list: </source>
        <translation>Neuen Namen der Serverliste eingeben: </translation>
    </message>
    <message numerus="yes">
        <source>%n of %1 servers</source>
        <translation>
            <numerusform>%n von %1 Servern</numerusform>
            <numerusform>%n von %1 Servern</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>TfrmTellMeWhen</name>
    <message>
        <source>Tell me when - %1</source>
        <translation>Benachrichtigung - %1</translation>
    </message>
    <message>
        <source>Tell me once each time this server:</source>
        <translation>Jeweils einmal benachrichtigen, wenn dieser Server:</translation>
    </message>
    <message>
        <source>&amp;answers again</source>
        <translation>antwortet &amp;wieder</translation>
    </message>
    <message>
        <source>has a &amp;free slot</source>
        <translation>hat einen &amp;freien Slot</translation>
    </message>
    <message>
        <source>answers &amp;within %1 ms (the green limit)</source>
        <translation>antwortet &amp;innerhalb von %1 ms (die grüne Grenze)</translation>
    </message>
    <message>
        <source>has at &amp;least</source>
        <translation>hat &amp;mindestens</translation>
    </message>
    <message>
        <source> players</source>
        <translation> Spieler</translation>
    </message>
    <message>
        <source>Players</source>
        <translation>Spieler</translation>
    </message>
</context>
<context>
    <name>TfrmTrace</name>
    <message>
        <source>Hop</source>
        <translation>Hop</translation>
    </message>
    <message>
        <source>Min</source>
        <translation>Min</translation>
    </message>
    <message>
        <source>Max</source>
        <translation>Max</translation>
    </message>
    <message>
        <source>Avg</source>
        <translation>Mittel</translation>
    </message>
    <message>
        <source>Range</source>
        <translation>Spanne</translation>
    </message>
    <message>
        <source>Loss</source>
        <translation>Verlust</translation>
    </message>
    <message>
        <source>IP</source>
        <translation>IP</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Jitter</source>
        <translation>Jitter</translation>
    </message>
    <message>
        <source>History</source>
        <translation>Verlauf</translation>
    </message>
    <message>
        <source>Trace - %1</source>
        <translation>Trace - %1</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Aktualisieren</translation>
    </message>
    <message>
        <source>Repeat</source>
        <translation>Wiederholen</translation>
    </message>
    <message>
        <source>Repeat the trace until stopped</source>
        <translation>Trace wiederholen, bis er gestoppt wird</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Kopieren</translation>
    </message>
    <message>
        <source>Copy Trace To Clipboard</source>
        <translation>Trace in die Zwischenablage kopieren</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Save trace as jpg file</source>
        <translation>Trace als jpg-Datei speichern</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Cancel / Close</source>
        <translation>Abbrechen / Schließen</translation>
    </message>
    <message>
        <source>Hops to %1</source>
        <translation>Hops bis %1</translation>
    </message>
    <message>
        <source>%1   Stopping after this hop...</source>
        <translation>%1   Stopp nach diesem Hop...</translation>
    </message>
    <message>
        <source>Save trace file to</source>
        <translation>Trace-Datei speichern unter</translation>
    </message>
</context>
<context>
    <name>WebPaneLibrary</name>
    <message>
        <source>The lobby cannot be shown: the browser&apos;s helper program is missing (%1). The server list works without it; installing the program again brings the lobby back.</source>
        <translation>Die Lobby kann nicht angezeigt werden: Das Hilfsprogramm des Browsers fehlt (%1). Die Serverliste funktioniert ohne es; eine erneute Installation des Programms bringt die Lobby zurück.</translation>
    </message>
    <message>
        <source>The lobby cannot be shown: the browser&apos;s library is missing or damaged (%1). The server list works without it; installing the program again brings the lobby back.</source>
        <translation>Die Lobby kann nicht angezeigt werden: Die Bibliothek des Browsers fehlt oder ist beschädigt (%1). Die Serverliste funktioniert ohne sie; eine erneute Installation des Programms bringt die Lobby zurück.</translation>
    </message>
</context>
</TS>
