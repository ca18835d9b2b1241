<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR">
<context>
    <name>AlertWatcher</name>
    <message>
        <source>The server rules cannot be saved: %1</source>
        <translation>Les règles d&apos;alerte des serveurs ne peuvent pas être enregistrées : %1</translation>
    </message>
    <message>
        <source>A slot is free (%1 players): starting the game.</source>
        <translation>Une place est libre (%1 joueurs) : lancement du jeu.</translation>
    </message>
    <message>
        <source>A slot is free on %1 (%2 players): starting the game.</source>
        <translation>Une place est libre sur %1 (%2 joueurs) : lancement du jeu.</translation>
    </message>
    <message>
        <source>Joining %1</source>
        <translation>Connexion à %1</translation>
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
        <translation>Rejoindre maintenant</translation>
    </message>
</context>
<context>
    <name>Donate</name>
    <message>
        <source>Unable to open %1 !</source>
        <translation>Impossible d&apos;ouvrir %1 !</translation>
    </message>
</context>
<context>
    <name>EngineWords</name>
    <message>
        <source>Could not open file: %1</source>
        <translation>Impossible d&apos;ouvrir le fichier : %1</translation>
    </message>
    <message>
        <source>Could not write file: %1</source>
        <translation>Impossible d&apos;écrire le fichier : %1</translation>
    </message>
    <message>
        <source>Invalid string in script file !</source>
        <translation>Chaîne invalide dans le fichier de script !</translation>
    </message>
    <message>
        <source>Invalid string in config file !</source>
        <translation>Chaîne invalide dans le fichier de configuration !</translation>
    </message>
    <message>
        <source>Invalid config value: %1</source>
        <translation>Valeur de configuration invalide : %1</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not a valid integer value</source>
        <translation>« %1 » n&apos;est pas un nombre entier valide</translation>
    </message>
    <message>
        <source>Windows programs are started with &quot;%1&quot;, which was not found !</source>
        <translation>Les programmes Windows sont lancés avec « %1 », qui est introuvable !</translation>
    </message>
    <message>
        <source>Kordax Folder does not exist !</source>
        <translation>Le dossier de Kordax n&apos;existe pas !</translation>
    </message>
    <message>
        <source>Path:%1</source>
        <translation>Chemin : %1</translation>
    </message>
    <message>
        <source>The number of pings must be at most %1 !</source>
        <translation>Le nombre de pings ne doit pas dépasser %1 !</translation>
    </message>
    <message>
        <source>The time-out must be at least 1 ms !</source>
        <translation>Le délai d&apos;attente doit être d&apos;au moins 1 ms !</translation>
    </message>
    <message>
        <source>Invalid IPv4 address: %1 !</source>
        <translation>Adresse IPv4 invalide : %1 !</translation>
    </message>
    <message>
        <source>Unable to extract RID !</source>
        <translation>Impossible d&apos;extraire le RID !</translation>
    </message>
    <message>
        <source>The lobby page holds no link to room %1 !</source>
        <translation>La page du lobby ne contient aucun lien vers la salle %1 !</translation>
    </message>
    <message>
        <source>The link to room %1 on the lobby page is not closed !</source>
        <translation>Le lien vers la salle %1 sur la page du lobby n&apos;est pas fermé !</translation>
    </message>
    <message>
        <source>Failed when checking for updates !</source>
        <translation>Échec de la recherche de mises à jour !</translation>
    </message>
    <message>
        <source>Failed when downloading updates !</source>
        <translation>Échec du téléchargement des mises à jour !</translation>
    </message>
    <message>
        <source>Unahandled exception when checking for updates !</source>
        <translation>Exception non gérée lors de la recherche de mises à jour !</translation>
    </message>
    <message>
        <source>Error: %1</source>
        <translation>Erreur : %1</translation>
    </message>
    <message>
        <source>Update server could be down, please try again later !</source>
        <translation>Le serveur de mise à jour est peut-être hors ligne, réessayez plus tard !</translation>
    </message>
    <message>
        <source>Update will abort !</source>
        <translation>La mise à jour va être interrompue !</translation>
    </message>
    <message>
        <source>The update site did not answer within %1 s.</source>
        <translation>Le site de mise à jour n&apos;a pas répondu en %1 s.</translation>
    </message>
    <message>
        <source>The update site sent nothing for %1 s.</source>
        <translation>Le site de mise à jour n&apos;a rien envoyé pendant %1 s.</translation>
    </message>
    <message>
        <source>The update site&apos;s files cannot be verified: they come over plain http and no update key is set !</source>
        <translation>Les fichiers du site de mise à jour ne peuvent pas être vérifiés : ils arrivent en http simple et aucune clé de mise à jour n&apos;est définie !</translation>
    </message>
    <message>
        <source>Set the update key in Options or use an https update address.</source>
        <translation>Définissez la clé de mise à jour dans Options ou utilisez une adresse de mise à jour https.</translation>
    </message>
    <message>
        <source>The update files do not agree: %1 names version %2, %3 offers %4 !</source>
        <translation>Les fichiers de mise à jour ne concordent pas : %1 indique la version %2, %3 propose la version %4 !</translation>
    </message>
    <message>
        <source>Unsafe file name in update file: %1 !</source>
        <translation>Nom de fichier non sûr dans le fichier de mise à jour : %1 !</translation>
    </message>
    <message>
        <source>Unable to create directory tree for file path: %1</source>
        <translation>Impossible de créer l&apos;arborescence de dossiers pour le chemin : %1</translation>
    </message>
    <message>
        <source>Response too large: more than %1 bytes</source>
        <translation>Réponse trop volumineuse : plus de %1 octets</translation>
    </message>
    <message>
        <source>The update key is not a minisign public key: give its base64 line or its .pub file !</source>
        <translation>La clé de mise à jour n&apos;est pas une clé publique minisign : indiquez sa ligne base64 ou son fichier .pub !</translation>
    </message>
    <message>
        <source> Tracing route to %1 over a maximum of %2 hops, pinging each hop %3 times with %4 bytes of data.</source>
        <translation> Détermination de l&apos;itinéraire vers %1 avec un maximum de %2 sauts, %3 pings par saut avec %4 octets de données.</translation>
    </message>
    <message>
        <source>   Cycle %1</source>
        <translation>   Cycle %1</translation>
    </message>
    <message>
        <source>Unable to resolve host: %1 !</source>
        <translation>Impossible de résoudre l&apos;hôte : %1 !</translation>
    </message>
    <message>
        <source>&lt;Not Resolved&gt;</source>
        <translation>&lt;Non résolu&gt;</translation>
    </message>
    <message>
        <source>&lt;Skipped&gt;</source>
        <translation>&lt;Ignoré&gt;</translation>
    </message>
    <message>
        <source>Retrieving...</source>
        <translation>Récupération...</translation>
    </message>
    <message>
        <source>Trace Complete.</source>
        <translation>Traceroute terminé.</translation>
    </message>
    <message>
        <source>Trace Cancelled.</source>
        <translation>Traceroute annulé.</translation>
    </message>
    <message>
        <source>Trace Stopped in cycle %1.</source>
        <translation>Traceroute arrêté au cycle %1.</translation>
    </message>
    <message>
        <source>no measurements</source>
        <translation>aucune mesure</translation>
    </message>
    <message>
        <source>no answer, loss 100% (1 measurement)</source>
        <translation>pas de réponse, perte 100% (1 mesure)</translation>
    </message>
    <message>
        <source>no answer, loss 100% (%1 measurements)</source>
        <translation>pas de réponse, perte 100% (%1 mesures)</translation>
    </message>
    <message>
        <source>min %1 ms, avg %2 ms, max %3 ms, loss %4%, jitter %5 ms (1 measurement)</source>
        <translation>min %1 ms, moy %2 ms, max %3 ms, perte %4%, gigue %5 ms (1 mesure)</translation>
    </message>
    <message>
        <source>min %1 ms, avg %2 ms, max %3 ms, loss %4%, jitter %5 ms (%6 measurements)</source>
        <translation>min %1 ms, moy %2 ms, max %3 ms, perte %4%, gigue %5 ms (%6 mesures)</translation>
    </message>
    <message>
        <source>answers again</source>
        <translation>répond à nouveau</translation>
    </message>
    <message>
        <source>has a free slot</source>
        <translation>a une place libre</translation>
    </message>
    <message>
        <source>answers fast</source>
        <translation>répond vite</translation>
    </message>
    <message>
        <source>reached %1 players</source>
        <translation>a atteint %1 joueurs</translation>
    </message>
    <message>
        <source>%1/%2 players</source>
        <translation>%1/%2 joueurs</translation>
    </message>
    <message>
        <source>%1 ms, green up to %2 ms</source>
        <translation>%1 ms, vert jusqu&apos;à %2 ms</translation>
    </message>
</context>
<context>
    <name>ErrorBox</name>
    <message>
        <source>Unhandled exception !</source>
        <translation>Exception non gérée !</translation>
    </message>
</context>
<context>
    <name>HistoryChart</name>
    <message>
        <source>Game query (ms)</source>
        <translation>Requête de jeu (ms)</translation>
    </message>
    <message>
        <source>ICMP average (ms)</source>
        <translation>Moyenne ICMP (ms)</translation>
    </message>
    <message>
        <source>Players</source>
        <translation>Joueurs</translation>
    </message>
    <message>
        <source>No answer</source>
        <translation>Pas de réponse</translation>
    </message>
</context>
<context>
    <name>JpegWriter</name>
    <message>
        <source>Unable to make the JPEG picture !</source>
        <translation>Impossible de créer l&apos;image JPEG !</translation>
    </message>
    <message>
        <source>The picture has no pixels.</source>
        <translation>L&apos;image n&apos;a aucun pixel.</translation>
    </message>
</context>
<context>
    <name>LobbyPane</name>
    <message>
        <source>Loading %1</source>
        <translation>Chargement de %1</translation>
    </message>
</context>
<context>
    <name>LobbyWebPage</name>
    <message>
        <source>Lobby not reached</source>
        <translation>Lobby injoignable</translation>
    </message>
    <message>
        <source>The lobby could not be reached</source>
        <translation>Impossible de joindre le lobby</translation>
    </message>
    <message>
        <source>The lobby is the game network&apos;s web site. Its pages list the game rooms, and a click on a room&apos;s join link adds that server to the server list below.</source>
        <translation>Le lobby est le site web du réseau de jeu. Ses pages listent les salles de jeu, et un clic sur le lien pour rejoindre une salle ajoute ce serveur à la liste de serveurs ci-dessous.</translation>
    </message>
    <message>
        <source>Its address is set in &lt;b&gt;Options&lt;/b&gt; (Ctrl+O), page &lt;b&gt;Game Setup&lt;/b&gt;, &lt;b&gt;Homepage Browser&lt;/b&gt;; the join page&apos;s address beside it, &lt;b&gt;Join Link&lt;/b&gt;. &lt;b&gt;Home&lt;/b&gt; (Alt+Home) tries again.</source>
        <extracomment>HTML: &lt;b&gt; marks the window&apos;s captions; name them as the window shows them in this language.</extracomment>
        <translation>Son adresse se règle dans &lt;b&gt;Options&lt;/b&gt; (Ctrl+O), page &lt;b&gt;Jeu&lt;/b&gt;, &lt;b&gt;Page d&apos;accueil du navigateur&lt;/b&gt; ; l&apos;adresse de la page pour rejoindre juste à côté, &lt;b&gt;Lien pour rejoindre&lt;/b&gt;. &lt;b&gt;Accueil&lt;/b&gt; (Alt+Début) réessaie.</translation>
    </message>
</context>
<context>
    <name>QtUpdatePrompts</name>
    <message>
        <source>%1 closes now to install version %2.</source>
        <extracomment>%1 is the program&apos;s name, %2 the version being installed.</extracomment>
        <translation>%1 se ferme maintenant pour installer la version %2.</translation>
    </message>
</context>
<context>
    <name>ServerCommands</name>
    <message>
        <source>Failed when verifying the IP !</source>
        <translation>Échec de la vérification de l&apos;IP !</translation>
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
        <translation>Nom de la partie</translation>
    </message>
    <message>
        <source>Players</source>
        <translation>Joueurs</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>Version</translation>
    </message>
    <message>
        <source>Ded</source>
        <translation>Dédié</translation>
    </message>
    <message>
        <source>Skins</source>
        <translation>Skins</translation>
    </message>
    <message>
        <source>Country</source>
        <translation>Pays</translation>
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
        <translation>Moy</translation>
    </message>
    <message>
        <source>Loss</source>
        <translation>Perte</translation>
    </message>
    <message>
        <source>%1, %2</source>
        <extracomment>A row for a screen reader: its address, then its state in words (&quot;good&quot;).</extracomment>
        <translation>%1, %2</translation>
    </message>
    <message>
        <source>good</source>
        <translation>bon</translation>
    </message>
    <message>
        <source>fair</source>
        <translation>moyen</translation>
    </message>
    <message>
        <source>not answering</source>
        <translation>ne répond pas</translation>
    </message>
    <message>
        <source>poor</source>
        <translation>mauvais</translation>
    </message>
    <message>
        <source>not measured</source>
        <translation>non mesuré</translation>
    </message>
    <message>
        <source>History</source>
        <translation>Historique</translation>
    </message>
    <message>
        <source>Response times of the last 10 minutes; red marks: no answer</source>
        <translation>Temps de réponse des 10 dernières minutes ; marques rouges : pas de réponse</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Oui</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Non</translation>
    </message>
    <message>
        <source>checked for the refresh</source>
        <translation>cochée pour l&apos;actualisation</translation>
    </message>
    <message>
        <source>not checked for the refresh</source>
        <translation>non cochée pour l&apos;actualisation</translation>
    </message>
</context>
<context>
    <name>SparklineDelegate</name>
    <message>
        <source>Last %1 minutes: %2</source>
        <translation>%1 dernières minutes : %2</translation>
    </message>
</context>
<context>
    <name>TfrmAbout</name>
    <message>
        <source>About</source>
        <translation>À propos</translation>
    </message>
    <message>
        <source>Kordax Rarizu v.%1</source>
        <translation>Kordax Rarizu v.%1</translation>
    </message>
    <message>
        <source>Written by %1 - %2</source>
        <translation>Écrit par %1 - %2</translation>
    </message>
    <message>
        <source>EMail %1</source>
        <translation>E-mail %1</translation>
    </message>
    <message>
        <source>ICQ: %1</source>
        <translation>ICQ : %1</translation>
    </message>
    <message>
        <source>ICQ %1</source>
        <translation>ICQ %1</translation>
    </message>
    <message>
        <source>KordaxVuraza Home</source>
        <translation>Site de KordaxVuraza</translation>
    </message>
    <message>
        <source>Visit KordaxVuraza @ Home</source>
        <translation>Visiter le site de KordaxVuraza</translation>
    </message>
    <message>
        <source>KordaxVuraza Forum</source>
        <translation>Forum KordaxVuraza</translation>
    </message>
    <message>
        <source>Visit KordaxVuraza support forum</source>
        <translation>Visiter le forum d&apos;aide de KordaxVuraza</translation>
    </message>
    <message>
        <source>Vuraza Clan</source>
        <translation>Clan Vuraza</translation>
    </message>
    <message>
        <source>Visit Vuraza Clan</source>
        <translation>Visiter le clan Vuraza</translation>
    </message>
    <message>
        <source>Kordax Fans</source>
        <translation>Kordax Fans</translation>
    </message>
    <message>
        <source>Visit Kordax Fans</source>
        <translation>Visiter Kordax Fans</translation>
    </message>
</context>
<context>
    <name>TfrmAddServer</name>
    <message>
        <source>Add Server</source>
        <translation>Ajouter un serveur</translation>
    </message>
    <message>
        <source> IP / Url - Port:</source>
        <translation> IP/Url - Port :</translation>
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
        <translation> Clé Vexa :</translation>
    </message>
    <message>
        <source>Server Identifier</source>
        <translation>Identifiant du serveur</translation>
    </message>
    <message>
        <source>&amp;Ok</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>Add this server to the current list</source>
        <translation>Ajouter ce serveur à la liste actuelle</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Annuler</translation>
    </message>
    <message>
        <source>Close without adding a server</source>
        <translation>Fermer sans ajouter de serveur</translation>
    </message>
    <message>
        <source>IP / Url - Port</source>
        <translation>IP / URL - Port</translation>
    </message>
    <message>
        <source>Vexa Key</source>
        <translation>Clé Vexa</translation>
    </message>
    <message>
        <source>IP/Url is missing !</source>
        <translation>IP/URL manquante !</translation>
    </message>
    <message>
        <source>Port is missing !</source>
        <translation>Port manquant !</translation>
    </message>
    <message>
        <source>Invalid Port !<byte value="xd"/>
The expected port is a number from 1 to 65535 !</source>
        <translation>Port invalide !<byte value="xd"/>
Le port attendu est un nombre de 1 à 65535 !</translation>
    </message>
    <message>
        <source>Invalid VexaKey !<byte value="xd"/>
The expected length is at least: 15 bytes !</source>
        <translation>Clé Vexa invalide !<byte value="xd"/>
La longueur attendue est d&apos;au moins : 15 octets !</translation>
    </message>
    <message>
        <source>Invalid VexaKey format !<byte value="xd"/>
</source>
        <translation>Format de clé Vexa invalide !<byte value="xd"/>
</translation>
    </message>
</context>
<context>
    <name>TfrmCheckUpdates</name>
    <message>
        <source>New Version Available</source>
        <translation>Nouvelle version disponible</translation>
    </message>
    <message>
        <source> Your Version:</source>
        <translation> Installée :</translation>
    </message>
    <message>
        <source> Latest Version:</source>
        <translation> Disponible :</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Annuler</translation>
    </message>
    <message>
        <source>Close without updating</source>
        <translation>Fermer sans mettre à jour</translation>
    </message>
    <message>
        <source>&amp;Update</source>
        <translation>&amp;Installer</translation>
    </message>
    <message>
        <source>Download this version and hand over to the updater</source>
        <translation>Télécharger cette version et la confier au programme de mise à jour</translation>
    </message>
    <message>
        <source>Release notes</source>
        <translation>Notes de version</translation>
    </message>
    <message>
        <source> Application:</source>
        <translation> Application :</translation>
    </message>
    <message>
        <source>%1 is up to date</source>
        <translation>%1 est à jour</translation>
    </message>
    <message>
        <source>No updates available</source>
        <translation>Aucune mise à jour disponible</translation>
    </message>
    <message>
        <source>New version of %1 available</source>
        <translation>Nouvelle version de %1 disponible</translation>
    </message>
    <message>
        <source>&amp;Ok</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
    <message>
        <source>Signed with the trusted update key.</source>
        <translation>Signé avec la clé de mise à jour de confiance.</translation>
    </message>
    <message>
        <source>Signed with the trusted update key, on %1.</source>
        <translation>Signé avec la clé de mise à jour de confiance, le %1.</translation>
    </message>
    <message>
        <source>Signed with the trusted update key for release %1.</source>
        <translation>Signé avec la clé de mise à jour de confiance pour la version %1.</translation>
    </message>
    <message>
        <source>Signed with the trusted update key for release %1, on %2.</source>
        <translation>Signé avec la clé de mise à jour de confiance pour la version %1, le %2.</translation>
    </message>
    <message>
        <source>Verified by the update site&apos;s https certificate.</source>
        <translation>Vérifié par le certificat https du site de mise à jour.</translation>
    </message>
    <message>
        <source>This copy is installed where it cannot update itself: version %1 comes the way it was installed (your package manager, or a new install).</source>
        <translation>Cette copie est installée là où elle ne peut pas se mettre à jour elle-même : la version %1 s&apos;obtient de la même façon que cette copie a été installée (votre gestionnaire de paquets, ou une nouvelle installation).</translation>
    </message>
    <message>
        <source>Version: %1, Released: %2</source>
        <translation>Version : %1, publiée le %2</translation>
    </message>
</context>
<context>
    <name>TfrmConfig</name>
    <message>
        <source>Locate Kordax.exe</source>
        <translation>Localiser Kordax.exe</translation>
    </message>
    <message>
        <source>You have to locate kordax.exe !</source>
        <translation>Vous devez localiser kordax.exe !</translation>
    </message>
    <message>
        <source>Username / password is missing !<byte value="xd"/>
Uncheck express login if you dont want to use express login.</source>
        <translation>Nom d&apos;utilisateur / mot de passe manquant !<byte value="xd"/>
Décochez la connexion express si vous ne voulez pas l&apos;utiliser.</translation>
    </message>
    <message>
        <source>The update address must start with http:// or https:// !</source>
        <translation>L&apos;adresse de mise à jour doit commencer par http:// ou https:// !</translation>
    </message>
    <message>
        <source>Locate apllication to launch</source>
        <translation>Localiser l&apos;application à lancer</translation>
    </message>
    <message>
        <source>All files</source>
        <translation>Tous les fichiers</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>Options</translation>
    </message>
    <message>
        <source>Game Setup</source>
        <translation>Jeu</translation>
    </message>
    <message>
        <source>Ping Options</source>
        <translation>Options de ping</translation>
    </message>
    <message>
        <source>Trace Options</source>
        <translation>Options de traceroute</translation>
    </message>
    <message>
        <source>Misc</source>
        <translation>Divers</translation>
    </message>
    <message>
        <source>Proxy</source>
        <translation>Proxy</translation>
    </message>
    <message>
        <source>Launch</source>
        <translation>Lancement</translation>
    </message>
    <message>
        <source>Stat Games</source>
        <translation>Parties classées</translation>
    </message>
    <message>
        <source>&amp;Ok</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Annuler</translation>
    </message>
    <message>
        <source>Keep these settings and save them</source>
        <translation>Conserver ces réglages et les enregistrer</translation>
    </message>
    <message>
        <source>Close without changing any setting</source>
        <translation>Fermer sans modifier aucun réglage</translation>
    </message>
    <message>
        <source> Kordax Folder:</source>
        <translation> Dossier de Kordax :</translation>
    </message>
    <message>
        <source>If this is empty, you have to locate Kordax.exe by pressing the ... button</source>
        <translation>Si ce champ est vide, vous devez localiser Kordax.exe avec le bouton ...</translation>
    </message>
    <message>
        <source>Kordax Folder</source>
        <translation>Dossier de Kordax</translation>
    </message>
    <message>
        <source>Locate kordax.exe</source>
        <translation>Localiser kordax.exe</translation>
    </message>
    <message>
        <source> Homepage Browser:</source>
        <translation> Page d&apos;accueil du navigateur :</translation>
    </message>
    <message>
        <source> Play Stats Link:</source>
        <translation> Lien des statistiques :</translation>
    </message>
    <message>
        <source> Browse Vexa Link:</source>
        <translation> Lien de la liste Vexa :</translation>
    </message>
    <message>
        <source> Browse Public Link:</source>
        <translation> Lien de la liste publique :</translation>
    </message>
    <message>
        <source> Browse Private Link:</source>
        <translation> Lien de la liste privée :</translation>
    </message>
    <message>
        <source> Join Link:</source>
        <translation> Lien pour rejoindre :</translation>
    </message>
    <message>
        <source> Run Windows programs with:</source>
        <translation> Lancer les programmes Windows avec :</translation>
    </message>
    <message>
        <source>Run Windows programs with</source>
        <translation>Lancer les programmes Windows avec</translation>
    </message>
    <message>
        <source>The command that starts Windows programs such as kordax.exe, for example wine; empty: start them directly</source>
        <translation>La commande qui démarre les programmes Windows comme kordax.exe, par exemple wine ; vide : les démarrer directement</translation>
    </message>
    <message>
        <source>The Kordax folder is the folder that holds the game&apos;s kordax.exe. On Linux the game runs under Wine, so it lies in a Wine prefix, for example ~/.wine/drive_c/Games/Kordax/.</source>
        <translation>Le dossier de Kordax est le dossier qui contient le kordax.exe du jeu. Sous Linux, le jeu tourne sous Wine : il se trouve donc dans un préfixe Wine, par exemple ~/.wine/drive_c/Games/Kordax/.</translation>
    </message>
    <message>
        <source>Max Loss (%)</source>
        <translation>Perte max (%)</translation>
    </message>
    <message>
        <source> Green:</source>
        <translation> Vert :</translation>
    </message>
    <message>
        <source> Yellow:</source>
        <translation> Jaune :</translation>
    </message>
    <message>
        <source>%1 %2</source>
        <extracomment>A limit&apos;s name for screen readers: its row (a colour), then its column&apos;s heading.</extracomment>
        <translation>%1 %2</translation>
    </message>
    <message>
        <source> Red:</source>
        <translation> Rouge :</translation>
    </message>
    <message>
        <source>Above Yellow</source>
        <translation>Au-delà du jaune</translation>
    </message>
    <message>
        <source> Number of pings:</source>
        <translation> Nombre de pings :</translation>
    </message>
    <message>
        <source> Number of bytes in ping:</source>
        <translation> Nombre d&apos;octets par ping :</translation>
    </message>
    <message>
        <source>32 bytes is a good ping size</source>
        <translation>32 octets : une bonne taille de ping</translation>
    </message>
    <message>
        <source> Ping timeout (ms):</source>
        <translation> Délai d&apos;attente du ping (ms) :</translation>
    </message>
    <message>
        <source>Max Ping (ms)</source>
        <translation>Ping max (ms)</translation>
    </message>
    <message>
        <source> Number of pings pr hop:</source>
        <translation> Nombre de pings par saut :</translation>
    </message>
    <message>
        <source>Max Range (ms)</source>
        <translation>Écart max (ms)</translation>
    </message>
    <message>
        <source> Resolve names:</source>
        <translation> Résoudre les noms :</translation>
    </message>
    <message>
        <source>Skip First Hop</source>
        <translation>Sauf le premier saut</translation>
    </message>
    <message>
        <source> Max number of hops:</source>
        <translation> Nombre max de sauts :</translation>
    </message>
    <message>
        <source> Repeat every (ms):</source>
        <translation> Répéter toutes les (ms) :</translation>
    </message>
    <message>
        <source>A repeating trace starts a cycle at most this often (at least 100 ms), so that no router on the way is flooded</source>
        <translation>Un traceroute répété lance un cycle au plus à cette fréquence (au moins 100 ms), pour ne saturer aucun routeur sur le trajet</translation>
    </message>
    <message>
        <source>Close pinger on join:</source>
        <translation>Fermer le programme en rejoignant :</translation>
    </message>
    <message>
        <source>Close pinger on join</source>
        <translation>Fermer le programme en rejoignant</translation>
    </message>
    <message>
        <source> Autorefresh mode:</source>
        <translation> Mode d&apos;actualisation auto :</translation>
    </message>
    <message>
        <source>One ICMP Ping and one Vexa Ping</source>
        <translation>Un ping ICMP et un ping Vexa</translation>
    </message>
    <message>
        <source>One Vexa Ping</source>
        <translation>Un ping Vexa</translation>
    </message>
    <message>
        <source> Auto create playlist on exit:</source>
        <translation> Créer la playlist en quittant :</translation>
    </message>
    <message>
        <source> Auto save on exit:</source>
        <translation> Enregistrer en quittant :</translation>
    </message>
    <message>
        <source> Keep server history on disk:</source>
        <translation> Garder l&apos;historique des serveurs sur disque :</translation>
    </message>
    <message>
        <source> Window in English:</source>
        <translation> Fenêtre en anglais :</translation>
    </message>
    <message>
        <source>Show the window in English whatever the desktop&apos;s language (from the next start)</source>
        <translation>Afficher la fenêtre en anglais quelle que soit la langue du bureau (au prochain démarrage)</translation>
    </message>
    <message>
        <source> Local UDP Port:</source>
        <translation> Port UDP local :</translation>
    </message>
    <message>
        <source> Default Vexa UDP port:</source>
        <translation> Port UDP Vexa par défaut :</translation>
    </message>
    <message>
        <source> Retrieve timeout:</source>
        <translation> Délai de récupération :</translation>
    </message>
    <message>
        <source> ProxyType:</source>
        <translation> Type de proxy :</translation>
    </message>
    <message>
        <source>No Proxy</source>
        <translation>Pas de proxy</translation>
    </message>
    <message>
        <source>HTTP Proxy</source>
        <translation>Proxy HTTP</translation>
    </message>
    <message>
        <source>Proxy type</source>
        <translation>Type de proxy</translation>
    </message>
    <message>
        <source>Server</source>
        <translation>Serveur</translation>
    </message>
    <message>
        <source> ProxyServer:</source>
        <translation> Serveur proxy :</translation>
    </message>
    <message>
        <source> ProxyPort:</source>
        <translation> Port proxy :</translation>
    </message>
    <message>
        <source>Authenticate</source>
        <translation>Authentification</translation>
    </message>
    <message>
        <source> Use  Authentication:</source>
        <translation> Utiliser l&apos;authentification :</translation>
    </message>
    <message>
        <source> ProxyUserName:</source>
        <translation> Utilisateur proxy :</translation>
    </message>
    <message>
        <source> ProxyPassword:</source>
        <translation> Mot de passe proxy :</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Mise à jour</translation>
    </message>
    <message>
        <source>The web folder the program&apos;s updates come from; an https address needs no key</source>
        <translation>Le dossier web d&apos;où viennent les mises à jour du programme ; une adresse https n&apos;a pas besoin de clé</translation>
    </message>
    <message>
        <source>minisign public key: its base64 line, or paste its .pub file</source>
        <translation>Clé publique minisign : sa ligne base64, ou collez son fichier .pub</translation>
    </message>
    <message>
        <source>Update files must carry a minisign signature by this key; empty: only files fetched over https are trusted</source>
        <translation>Les fichiers de mise à jour doivent porter une signature minisign de cette clé ; vide : seuls les fichiers reçus en https sont fiables</translation>
    </message>
    <message>
        <source>An update file larger than this many megabytes is refused</source>
        <translation>Un fichier de mise à jour de plus de ce nombre de mégaoctets est refusé</translation>
    </message>
    <message>
        <source> UpdateURL:</source>
        <translation> URL de mise à jour :</translation>
    </message>
    <message>
        <source> UpdatePublicKey:</source>
        <translation> Clé publique de mise à jour :</translation>
    </message>
    <message>
        <source> MaxUpdateFileMB:</source>
        <translation> Taille max. de mise à jour (MB) :</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nom</translation>
    </message>
    <message>
        <source>Path</source>
        <translation>Chemin</translation>
    </message>
    <message>
        <source>Remove application from launch bar</source>
        <translation>Retirer l&apos;application de la barre de lancement</translation>
    </message>
    <message>
        <source>Move application up</source>
        <translation>Monter l&apos;application</translation>
    </message>
    <message>
        <source>Move application down</source>
        <translation>Descendre l&apos;application</translation>
    </message>
    <message>
        <source> Name:</source>
        <translation> Nom :</translation>
    </message>
    <message>
        <source> Path:</source>
        <translation> Chemin :</translation>
    </message>
    <message>
        <source>A command line: the program, then its arguments; quote a part that holds spaces</source>
        <translation>Une ligne de commande : le programme, puis ses arguments ; mettez entre guillemets une partie qui contient des espaces</translation>
    </message>
    <message>
        <source>Locate application to launch</source>
        <translation>Localiser l&apos;application à lancer</translation>
    </message>
    <message>
        <source>Locate the program to launch</source>
        <translation>Localiser le programme à lancer</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Ajouter</translation>
    </message>
    <message>
        <source>Add application to launch bar</source>
        <translation>Ajouter l&apos;application à la barre de lancement</translation>
    </message>
    <message>
        <source>Use express login</source>
        <translation>Utiliser la connexion express</translation>
    </message>
    <message>
        <source> Login Name:</source>
        <translation> Identifiant :</translation>
    </message>
    <message>
        <source> Password:</source>
        <translation> Mot de passe :</translation>
    </message>
    <message>
        <source> Stat Join Link:</source>
        <translation> Lien pour rejoindre (stats) :</translation>
    </message>
    <message>
        <source> Stat Login Link:</source>
        <translation> Lien de connexion (stats) :</translation>
    </message>
    <message>
        <source>Note: If you enable express login, it will expose your login information readable in startup.htm and in the cfg file.</source>
        <translation>Remarque : si vous activez la connexion express, vos informations de connexion seront lisibles en clair dans startup.htm et dans le fichier cfg.</translation>
    </message>
    <message>
        <source>Options pages</source>
        <translation>Pages des options</translation>
    </message>
</context>
<context>
    <name>TfrmDownloadUpdates</name>
    <message>
        <source>Downloading updates</source>
        <translation>Téléchargement des mises à jour</translation>
    </message>
    <message>
        <source>Current File</source>
        <translation>Fichier en cours</translation>
    </message>
    <message>
        <source> Downloading file:</source>
        <translation> Téléchargement :</translation>
    </message>
    <message>
        <source>File Progress</source>
        <translation>Progression des fichiers</translation>
    </message>
    <message>
        <source> Downloaded files:</source>
        <translation> Fichiers téléchargés :</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Annuler</translation>
    </message>
    <message>
        <source>Stop the download; nothing is installed</source>
        <translation>Arrêter le téléchargement ; rien n&apos;est installé</translation>
    </message>
    <message>
        <source> Done</source>
        <translation> Terminé</translation>
    </message>
    <message>
        <source>Unable to download update details !<byte value="xd"/>
Error: %1</source>
        <translation>Impossible de télécharger les détails de la mise à jour !<byte value="xd"/>
Erreur : %1</translation>
    </message>
    <message>
        <source>Unhandled exception</source>
        <translation>Exception non gérée</translation>
    </message>
    <message>
        <source> Cancelling...</source>
        <translation> Annulation...</translation>
    </message>
    <message>
        <source> Downloaded files: %1/%2</source>
        <translation> Fichiers téléchargés : %1/%2</translation>
    </message>
    <message>
        <source>%p%  ·  %1</source>
        <extracomment>%p% is the share of the file done (&quot;50%&quot;), %1 the time left (&quot;12 s left&quot;).</extracomment>
        <translation>%p%  ·  %1</translation>
    </message>
    <message>
        <source> FileSize: %1 KB</source>
        <translation> Taille : %1 KB</translation>
    </message>
    <message>
        <source> Speed: %1 KB/sec</source>
        <translation> Vitesse : %1 KB/sec</translation>
    </message>
    <message>
        <source>%1 s left</source>
        <translation>%1 s restantes</translation>
    </message>
    <message>
        <source>%1 min %2 s left</source>
        <translation>%1 min %2 s restantes</translation>
    </message>
    <message>
        <source>%1 h %2 min left</source>
        <translation>%1 h %2 min restantes</translation>
    </message>
    <message>
        <source>Verified files</source>
        <translation>Fichiers vérifiés</translation>
    </message>
</context>
<context>
    <name>TfrmGetServerInfo</name>
    <message>
        <source>Retrieving ServerInfo, Please Wait !</source>
        <translation>Récupération des infos, patientez !</translation>
    </message>
    <message>
        <source>NO RESPONSE FROM VEXA !</source>
        <translation>AUCUNE RÉPONSE DE VEXA !</translation>
    </message>
    <message>
        <source>SERVER IS DOWN !</source>
        <translation>SERVEUR HORS LIGNE !</translation>
    </message>
</context>
<context>
    <name>TfrmHistory</name>
    <message>
        <source>History - %1</source>
        <translation>Historique - %1</translation>
    </message>
    <message>
        <source>&amp;10 minutes</source>
        <translation>&amp;10 minutes</translation>
    </message>
    <message>
        <source>The last ten minutes (Alt+1)</source>
        <translation>Les dix dernières minutes (Alt+1)</translation>
    </message>
    <message>
        <source>1 &amp;hour</source>
        <translation>1 &amp;heure</translation>
    </message>
    <message>
        <source>The last hour (Alt+H)</source>
        <translation>La dernière heure (Alt+H)</translation>
    </message>
    <message>
        <source>&amp;All</source>
        <translation>&amp;Tout</translation>
    </message>
    <message>
        <source>Everything kept, the history file included (Alt+A)</source>
        <translation>Tout ce qui est conservé, fichier d&apos;historique compris (Alt+T)</translation>
    </message>
    <message>
        <source>Export &amp;CSV...</source>
        <translation>Exporter en &amp;CSV...</translation>
    </message>
    <message>
        <source>Export &amp;PNG...</source>
        <translation>Exporter en &amp;PNG...</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
    <message>
        <source>Close (Esc)</source>
        <translation>Fermer (Esc)</translation>
    </message>
    <message>
        <source>History chart</source>
        <translation>Graphique de l&apos;historique</translation>
    </message>
    <message>
        <source>Reading the history file...</source>
        <translation>Lecture du fichier d&apos;historique...</translation>
    </message>
    <message>
        <source>The history file cannot be read.</source>
        <translation>Impossible de lire le fichier d&apos;historique.</translation>
    </message>
    <message>
        <source>%1 - last 10 minutes, %2 to %3</source>
        <translation>%1 - 10 dernières minutes, de %2 à %3</translation>
    </message>
    <message>
        <source>%1 - last hour, %2 to %3</source>
        <translation>%1 - dernière heure, de %2 à %3</translation>
    </message>
    <message>
        <source>%1 - everything kept, %2 to %3</source>
        <translation>%1 - tout l&apos;historique conservé, de %2 à %3</translation>
    </message>
    <message>
        <source>Could not write file: %1</source>
        <translation>Impossible d&apos;écrire le fichier : %1</translation>
    </message>
    <message>
        <source>Export history as CSV</source>
        <translation>Exporter l&apos;historique en CSV</translation>
    </message>
    <message>
        <source>Export chart as PNG</source>
        <translation>Exporter le graphique en PNG</translation>
    </message>
    <message>
        <source>Writing the history...</source>
        <translation>Écriture de l&apos;historique...</translation>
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
        <translation>Merci d&apos;avoir choisi KordaxVuraza.

Cette note d&apos;installation ne s&apos;affiche qu&apos;une seule fois.

Si vous trouvez cette application utile, merci de faire un don 
en cliquant sur le bouton PayPal ci-dessous ou sur le bouton 
PayPal au démarrage de l&apos;application.

PayPal est le plus grand service de paiement en ligne au monde.
Il est sûr à 100 %, grâce à la technologie SSL.
La création d&apos;un compte PayPal est gratuite.
Le paiement minimum est de 5 $.

L&apos;application est gratuite, mais un don assurera la poursuite 
du support et du développement de cette application.

Merci pour votre soutien.

.Halvek</translation>
    </message>
    <message>
        <source>Donate</source>
        <translation>Donner</translation>
    </message>
    <message>
        <source>Thanks for your support</source>
        <translation>Merci pour votre soutien</translation>
    </message>
    <message>
        <source>Note</source>
        <translation>Note</translation>
    </message>
    <message>
        <source>Make a donation (opens the donation page)</source>
        <translation>Faire un don (ouvre la page de don)</translation>
    </message>
    <message>
        <source>&amp;Ok</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>Close this note (after the countdown)</source>
        <translation>Fermer cette note (après le compte à rebours)</translation>
    </message>
</context>
<context>
    <name>TfrmMain</name>
    <message>
        <source>Save changes ? </source>
        <translation>Enregistrer les modifications ? </translation>
    </message>
    <message>
        <source>Tell me when...	Ctrl+Shift+T</source>
        <translation>Me prévenir quand...	Ctrl+Shift+T</translation>
    </message>
    <message>
        <source>Join when a slot frees	Ctrl+J</source>
        <translation>Rejoindre dès qu&apos;une place se libère	Ctrl+J</translation>
    </message>
    <message>
        <source>Tell me when...</source>
        <translation>Me prévenir quand...</translation>
    </message>
    <message>
        <source>Join when a slot frees</source>
        <translation>Rejoindre dès qu&apos;une place se libère</translation>
    </message>
    <message>
        <source>No launch entry starts the game (kordax.exe): set one in Options.</source>
        <translation>Aucune entrée de lancement ne démarre le jeu (kordax.exe) : définissez-en une dans Options.</translation>
    </message>
    <message>
        <source>The list %1 is gone: %2 cannot be joined from it.</source>
        <translation>La liste %1 n&apos;existe plus : impossible d&apos;y rejoindre %2.</translation>
    </message>
    <message>
        <source>  Joining %1 when a slot frees (Esc cancels)</source>
        <translation>  Connexion à %1 dès qu&apos;une place se libère (Esc pour annuler)</translation>
    </message>
    <message>
        <source>Join when a slot frees waits for a full server: this one has not answered yet.</source>
        <translation>« Rejoindre dès qu&apos;une place se libère » attend un serveur plein : celui-ci n&apos;a pas encore répondu.</translation>
    </message>
    <message>
        <source>Join when a slot frees waits for a full server: this one has %1 players.</source>
        <translation>« Rejoindre dès qu&apos;une place se libère » attend un serveur plein : celui-ci a %1 joueurs.</translation>
    </message>
    <message>
        <source>Filter Servers</source>
        <translation>Filtrer les serveurs</translation>
    </message>
    <message>
        <source>Servers shown</source>
        <translation>Serveurs affichés</translation>
    </message>
    <message>
        <source>Server filter</source>
        <translation>Filtre de serveurs</translation>
    </message>
    <message>
        <source>Filter: words, players&gt;0, ping&lt;80, loss=0, free (Esc clears)</source>
        <extracomment>The filter&apos;s keywords (players, ping, loss, free) are what it reads: keep them in English.</extracomment>
        <translation>Filtre : mots, players&gt;0, ping&lt;80, loss=0, free (Esc efface)</translation>
    </message>
    <message>
        <source>Show only the servers that match every term (%1)
Words: in the game name, type, country or version
players, ping (ms), loss (%) with &lt; &lt;= &gt; &gt;= = and a number
free: fewer players than the server takes
Esc clears the filter and shows every server</source>
        <extracomment>The filter&apos;s keywords (players, ping, loss, free) are what it reads: keep them in English.</extracomment>
        <translation>N&apos;afficher que les serveurs qui correspondent à tous les termes (%1)
Mots : dans le nom de la partie, le type, le pays ou la version
players, ping (ms), loss (%) avec &lt; &lt;= &gt; &gt;= = et un nombre
free : moins de joueurs que le serveur n&apos;en accepte
Esc efface le filtre et affiche tous les serveurs</translation>
    </message>
    <message>
        <source>
&quot;%1&quot; is no figure (a number is missing): it is looked for as a word</source>
        <translation>
« %1 » n&apos;est pas une condition chiffrée (il manque un nombre) : ce terme est cherché comme un mot</translation>
    </message>
    <message>
        <source>No server matches &quot;%1&quot;</source>
        <translation>Aucun serveur ne correspond à « %1 »</translation>
    </message>
    <message>
        <source>▶ join</source>
        <translation>▶ rejoindre</translation>
    </message>
    <message>
        <source>History...</source>
        <translation>Historique...</translation>
    </message>
    <message>
        <source>Kordax Rarizu v3.0 - made by players, for players</source>
        <translation>Kordax Rarizu v3.0 - fait par des joueurs, pour les joueurs</translation>
    </message>
    <message>
        <source>Lobby</source>
        <translation>Lobby</translation>
    </message>
    <message>
        <source>Page loading</source>
        <translation>Chargement de la page</translation>
    </message>
    <message>
        <source>News</source>
        <translation>Actualités</translation>
    </message>
    <message>
        <source>Servers</source>
        <translation>Serveurs</translation>
    </message>
    <message>
        <source>Servers of %1</source>
        <translation>Serveurs de %1</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Précédent</translation>
    </message>
    <message>
        <source>Go Back</source>
        <translation>Page précédente</translation>
    </message>
    <message>
        <source>Forward</source>
        <translation>Suivant</translation>
    </message>
    <message>
        <source>Go Forward</source>
        <translation>Page suivante</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Arrêter</translation>
    </message>
    <message>
        <source>Stop Loading Page</source>
        <translation>Arrêter le chargement de la page</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Actualiser</translation>
    </message>
    <message>
        <source>Refresh Current Page</source>
        <translation>Actualiser la page</translation>
    </message>
    <message>
        <source>Home</source>
        <translation>Accueil</translation>
    </message>
    <message>
        <source>Go Home</source>
        <translation>Aller à l&apos;accueil</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>Options</translation>
    </message>
    <message>
        <source>Donate</source>
        <translation>Faire un don</translation>
    </message>
    <message>
        <source>Donate through PayPal (Secure)</source>
        <translation>Faire un don via PayPal (sécurisé)</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Mise à jour</translation>
    </message>
    <message>
        <source>Check for updates</source>
        <translation>Rechercher des mises à jour</translation>
    </message>
    <message>
        <source>About</source>
        <translation>À propos</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Quitter</translation>
    </message>
    <message>
        <source>Checking for updates...</source>
        <translation>Recherche de mises à jour...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Stop the update check (Esc)</source>
        <translation>Arrêter la recherche de mises à jour (Esc)</translation>
    </message>
    <message>
        <source>Cancel the update check</source>
        <translation>Annuler la recherche de mises à jour</translation>
    </message>
    <message>
        <source> Server List:</source>
        <translation> Liste de serveurs :</translation>
    </message>
    <message>
        <source>Add New Server List</source>
        <translation>Nouvelle liste de serveurs</translation>
    </message>
    <message>
        <source>Delete Current Server List</source>
        <translation>Supprimer la liste de serveurs actuelle</translation>
    </message>
    <message>
        <source>Rename Current Server List</source>
        <translation>Renommer la liste de serveurs actuelle</translation>
    </message>
    <message>
        <source>Save Changes</source>
        <translation>Enregistrer les modifications</translation>
    </message>
    <message>
        <source>Create Playlist (startup.htm)</source>
        <translation>Créer la playlist (startup.htm)</translation>
    </message>
    <message>
        <source>Ping</source>
        <translation>Ping</translation>
    </message>
    <message>
        <source>ICMP Ping Selected And Refresh GameInfo</source>
        <translation>Envoyer un ping ICMP à la sélection et actualiser les infos de jeu</translation>
    </message>
    <message>
        <source>Vexa Ping</source>
        <translation>Ping Vexa</translation>
    </message>
    <message>
        <source>Vexa Ping Selected And Refresh GameInfo</source>
        <translation>Envoyer un ping Vexa à la sélection et actualiser les infos de jeu</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Retirer</translation>
    </message>
    <message>
        <source>Remove Selected</source>
        <translation>Retirer la sélection</translation>
    </message>
    <message>
        <source>Copy IP</source>
        <translation>Copier l&apos;IP</translation>
    </message>
    <message>
        <source>Copy IP to Clipboard</source>
        <translation>Copier l&apos;IP dans le presse-papiers</translation>
    </message>
    <message>
        <source>Copy Vexa Key</source>
        <translation>Copier la clé Vexa</translation>
    </message>
    <message>
        <source>Copy Vexa IP to Clipboard</source>
        <translation>Copier la clé Vexa dans le presse-papiers</translation>
    </message>
    <message>
        <source>Trace</source>
        <translation>Tracer</translation>
    </message>
    <message>
        <source>Trace Selected</source>
        <translation>Tracer la route vers la sélection</translation>
    </message>
    <message>
        <source>Ping All</source>
        <translation>Tout pinger</translation>
    </message>
    <message>
        <source>ICMP Ping All And Refresh GameInfo</source>
        <translation>Envoyer un ping ICMP à tous et actualiser les infos de jeu</translation>
    </message>
    <message>
        <source>Vexa Ping All</source>
        <translation>Tout pinger (Vexa)</translation>
    </message>
    <message>
        <source>Vexa Ping All And Refresh GameInfo</source>
        <translation>Envoyer un ping Vexa à tous et actualiser les infos de jeu</translation>
    </message>
    <message>
        <source>Remove All</source>
        <translation>Tout retirer</translation>
    </message>
    <message>
        <source>Check All</source>
        <translation>Tout cocher</translation>
    </message>
    <message>
        <source>Check All for Autorefresh</source>
        <translation>Tout cocher pour l&apos;actualisation auto</translation>
    </message>
    <message>
        <source>UnCheck All</source>
        <translation>Tout décocher</translation>
    </message>
    <message>
        <source>Uncheck all</source>
        <translation>Tout décocher</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Ajouter</translation>
    </message>
    <message>
        <source>Add Server</source>
        <translation>Ajouter un serveur</translation>
    </message>
    <message>
        <source>History...	Ctrl+H</source>
        <translation>Historique...	Ctrl+H</translation>
    </message>
    <message>
        <source>Enter name of server list: </source>
        <translation>Nom de la liste de serveurs : </translation>
    </message>
    <message>
        <source>Are you really sure you want to delete this group: %1</source>
        <translation>Voulez-vous vraiment supprimer cette liste : %1 ?</translation>
    </message>
    <message>
        <source>Rename Server List</source>
        <translation>Renommer la liste de serveurs</translation>
    </message>
    <message>
        <source>Enter new name of server list: </source>
        <translation>Nouveau nom de la liste de serveurs : </translation>
    </message>
    <message numerus="yes">
        <source>%n of %1 servers</source>
        <translation>
            <numerusform>%n serveur sur %1</numerusform>
            <numerusform>%n serveurs sur %1</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>TfrmTellMeWhen</name>
    <message>
        <source>Tell me when - %1</source>
        <translation>Me prévenir quand - %1</translation>
    </message>
    <message>
        <source>Tell me once each time this server:</source>
        <translation>Me prévenir une fois, à chaque fois que ce serveur :</translation>
    </message>
    <message>
        <source>&amp;answers again</source>
        <translation>&amp;répond à nouveau</translation>
    </message>
    <message>
        <source>has a &amp;free slot</source>
        <translation>a une place &amp;libre</translation>
    </message>
    <message>
        <source>answers &amp;within %1 ms (the green limit)</source>
        <translation>répond en %1 ms ou moins (la limite &amp;verte)</translation>
    </message>
    <message>
        <source>has at &amp;least</source>
        <translation>a au &amp;moins</translation>
    </message>
    <message>
        <source> players</source>
        <translation> joueurs</translation>
    </message>
    <message>
        <source>Players</source>
        <translation>Joueurs</translation>
    </message>
</context>
<context>
    <name>TfrmTrace</name>
    <message>
        <source>Hop</source>
        <translation>Saut</translation>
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
        <translation>Moy</translation>
    </message>
    <message>
        <source>Range</source>
        <translation>Écart</translation>
    </message>
    <message>
        <source>Loss</source>
        <translation>Perte</translation>
    </message>
    <message>
        <source>IP</source>
        <translation>IP</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nom</translation>
    </message>
    <message>
        <source>Jitter</source>
        <translation>Gigue</translation>
    </message>
    <message>
        <source>History</source>
        <translation>Historique</translation>
    </message>
    <message>
        <source>Trace - %1</source>
        <translation>Traceroute - %1</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Actualiser</translation>
    </message>
    <message>
        <source>Repeat</source>
        <translation>Répéter</translation>
    </message>
    <message>
        <source>Repeat the trace until stopped</source>
        <translation>Répéter le traceroute jusqu&apos;à l&apos;arrêt</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Copier</translation>
    </message>
    <message>
        <source>Copy Trace To Clipboard</source>
        <translation>Copier le traceroute dans le presse-papiers</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Enregistrer</translation>
    </message>
    <message>
        <source>Save trace as jpg file</source>
        <translation>Enregistrer le traceroute en fichier jpg</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
    <message>
        <source>Cancel / Close</source>
        <translation>Annuler / Fermer</translation>
    </message>
    <message>
        <source>Hops to %1</source>
        <translation>Sauts jusqu&apos;à %1</translation>
    </message>
    <message>
        <source>%1   Stopping after this hop...</source>
        <translation>%1   Arrêt après ce saut...</translation>
    </message>
    <message>
        <source>Save trace file to</source>
        <translation>Enregistrer le traceroute sous</translation>
    </message>
</context>
<context>
    <name>WebPaneLibrary</name>
    <message>
        <source>The lobby cannot be shown: the browser&apos;s helper program is missing (%1). The server list works without it; installing the program again brings the lobby back.</source>
        <translation>Le lobby ne peut pas être affiché : le programme auxiliaire du navigateur est absent (%1). La liste des serveurs fonctionne sans lui ; réinstaller le programme ramène le lobby.</translation>
    </message>
    <message>
        <source>The lobby cannot be shown: the browser&apos;s library is missing or damaged (%1). The server list works without it; installing the program again brings the lobby back.</source>
        <translation>Le lobby ne peut pas être affiché : la bibliothèque du navigateur est absente ou endommagée (%1). La liste des serveurs fonctionne sans elle ; réinstaller le programme ramène le lobby.</translation>
    </message>
</context>
</TS>
