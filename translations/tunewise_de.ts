<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>FleetFiles</name>
    <message>
        <source>Targets (*.csv)</source>
        <translation>Zielgeräte (*.csv)</translation>
    </message>
    <message>
        <source>Reports (*.json)</source>
        <translation>Berichte (*.json)</translation>
    </message>
</context>
<context>
    <name>FleetMenu</name>
    <message>
        <source>A&amp;pply to selected...</source>
        <translation>Auf &amp;Auswahl anwenden...</translation>
    </message>
    <message>
        <source>&amp;Backup selected</source>
        <translation>Auswahl si&amp;chern</translation>
    </message>
</context>
<context>
    <name>OperatorTexts</name>
    <message>
        <source>Invalid serial port.</source>
        <translation>Ungültige serielle Schnittstelle.</translation>
    </message>
    <message>
        <source>Connect Fail</source>
        <translation>Verbindung fehlgeschlagen</translation>
    </message>
    <message>
        <source>Password Error</source>
        <translation>Passwortfehler</translation>
    </message>
    <message>
        <source>Login Failed</source>
        <translation>Anmeldung fehlgeschlagen</translation>
    </message>
    <message>
        <source>[Developers error]
Product Parameter Error</source>
        <translation>[Entwicklerfehler]
Fehler in den Produktparametern</translation>
    </message>
    <message>
        <source>Load Failed</source>
        <translation>Laden fehlgeschlagen</translation>
    </message>
    <message>
        <source>Save Failed</source>
        <translation>Speichern fehlgeschlagen</translation>
    </message>
    <message>
        <source>Save Success
Device Rebooting...</source>
        <translation>Speichern erfolgreich
Gerät startet neu...</translation>
    </message>
    <message>
        <source>The serial port went away (is the adapter still plugged in?); connect again.</source>
        <translation>Die serielle Schnittstelle ist verschwunden (steckt der Adapter noch?); bitte erneut verbinden.</translation>
    </message>
    <message>
        <source>Load the configuration from the device again and lose them?</source>
        <translation>Die Konfiguration erneut vom Gerät laden und die Änderungen verwerfen?</translation>
    </message>
    <message>
        <source>Disconnect and lose them?</source>
        <translation>Trennen und die Änderungen verwerfen?</translation>
    </message>
    <message>
        <source>Save them to the device before closing?</source>
        <translation>Die Änderungen vor dem Schließen im Gerät speichern?</translation>
    </message>
    <message>
        <source>Save them to the device first? A save ends the connection: connect again for the update.</source>
        <translation>Die Änderungen zuerst im Gerät speichern? Das Speichern beendet die Verbindung: für das Update erneut verbinden.</translation>
    </message>
    <message>
        <source>The device ended the connection; connect again.</source>
        <translation>Das Gerät hat die Verbindung beendet; bitte erneut verbinden.</translation>
    </message>
    <message>
        <source>Update Success.</source>
        <translation>Update erfolgreich.</translation>
    </message>
    <message>
        <source>Update Fail.</source>
        <translation>Update fehlgeschlagen.</translation>
    </message>
    <message>
        <source>WARNING!! Please do not turn off
the power during the update.
(product may be damaged.)</source>
        <translation>WARNUNG!! Bitte schalten Sie die
Stromversorgung während des Updates nicht aus.
(Das Produkt kann beschädigt werden.)</translation>
    </message>
    <message>
        <source>The firmware update is still running.
Stop it and close?</source>
        <translation>Das Firmware-Update läuft noch.
Abbrechen und schließen?</translation>
    </message>
    <message>
        <source>a code page whose characters are single bytes, as the device&apos;s texts are (e.g. CP1252)</source>
        <translation>eine Codepage mit Einzelbyte-Zeichen, wie die Texte des Geräts (z. B. CP1252)</translation>
    </message>
    <message>
        <source>nothing was sent; give --force to send it all the same</source>
        <translation>es wurde nichts gesendet; mit --force wird es trotzdem gesendet</translation>
    </message>
    <message>
        <source>[Error] Config Data Save Failed!</source>
        <translation>[Fehler] Speichern der Konfigurationsdaten fehlgeschlagen!</translation>
    </message>
    <message>
        <source>Error!!!
Config Data Load Failed!</source>
        <translation>Fehler!!!
Laden der Konfigurationsdaten fehlgeschlagen!</translation>
    </message>
    <message>
        <source>Error!!!
Broken data</source>
        <translation>Fehler!!!
Beschädigte Daten</translation>
    </message>
    <message>
        <source>do not support this model.
Please execute a utility program that fits in this model.</source>
        <translation>Dieses Modell wird nicht unterstützt.
Bitte verwenden Sie ein zu diesem Modell passendes Programm.</translation>
    </message>
    <message>
        <source>No Quorvel Product</source>
        <translation>Kein Quorvel-Produkt</translation>
    </message>
    <message>
        <source>bloken config data</source>
        <translation>beschädigte Konfigurationsdaten</translation>
    </message>
    <message>
        <source>Warrning!! Configuration data file is different model(Product name).
Apply the settings to match this model.(Compatibility mode)</source>
        <translation>Warnung!! Die Konfigurationsdatei gehört zu einem anderen Modell (Produktname).
Die Einstellungen werden an dieses Modell angepasst. (Kompatibilitätsmodus)</translation>
    </message>
    <message>
        <source>Search for devices or choose a port, then Connect</source>
        <translation>Nach Geräten suchen oder eine Schnittstelle wählen, dann Verbinden</translation>
    </message>
    <message>
        <source>Not connected</source>
        <translation>Nicht verbunden</translation>
    </message>
    <message>
        <source>Connected</source>
        <translation>Verbunden</translation>
    </message>
    <message>
        <source>Loaded</source>
        <translation>Geladen</translation>
    </message>
    <message>
        <source>Saved</source>
        <translation>Gespeichert</translation>
    </message>
    <message>
        <source>Disconnected</source>
        <translation>Getrennt</translation>
    </message>
    <message>
        <source>Firmware update not run</source>
        <translation>Firmware-Update nicht ausgeführt</translation>
    </message>
    <message>
        <source>Busy: wait until the running operation has ended</source>
        <translation>Beschäftigt: warten, bis der laufende Vorgang beendet ist</translation>
    </message>
    <message>
        <source>unchanged</source>
        <translation>unverändert</translation>
    </message>
    <message>
        <source>would change</source>
        <translation>würde geändert</translation>
    </message>
    <message>
        <source>saved</source>
        <translation>gespeichert</translation>
    </message>
    <message>
        <source>verified</source>
        <translation>geprüft</translation>
    </message>
    <message>
        <source>failed</source>
        <translation>fehlgeschlagen</translation>
    </message>
    <message>
        <source>not done</source>
        <translation>nicht ausgeführt</translation>
    </message>
    <message>
        <source>recorded</source>
        <translation>aufgezeichnet</translation>
    </message>
    <message>
        <source>not a model this tool configures</source>
        <translation>kein Modell, das dieses Programm konfiguriert</translation>
    </message>
    <message>
        <source>did not come back within the verify time</source>
        <translation>innerhalb der Prüfzeit nicht zurückgekehrt</translation>
    </message>
    <message>
        <source>came back different</source>
        <translation>verändert zurückgekehrt</translation>
    </message>
    <message>
        <source>no password given</source>
        <translation>kein Passwort angegeben</translation>
    </message>
    <message>
        <source>to save without recording it in the history, give --no-history</source>
        <translation>um ohne Eintrag in den Verlauf zu speichern, --no-history angeben</translation>
    </message>
    <message>
        <source>the demo&apos;s simulated device runs on Linux only; on Windows, connect to a device, or to tunewise-devsim running on a Linux machine</source>
        <translation>das simulierte Gerät der Demo läuft nur unter Linux; unter Windows mit einem Gerät verbinden oder mit tunewise-devsim auf einem Linux-Rechner</translation>
    </message>
    <message>
        <source>Login</source>
        <translation>Anmeldung</translation>
    </message>
    <message>
        <source>Account</source>
        <translation>Konto</translation>
    </message>
    <message>
        <source>PassWord</source>
        <translation>Passwort</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>please enter the password for product.</source>
        <translation>Bitte geben Sie das Passwort des Produkts ein.</translation>
    </message>
    <message>
        <source>Procedure</source>
        <translation>Vorgehen</translation>
    </message>
    <message>
        <source>1.connected to the Serial port of the product.</source>
        <translation>1.Mit der seriellen Schnittstelle des Produkts verbinden.</translation>
    </message>
    <message>
        <source>2.Press the [Run] button.</source>
        <translation>2.Die Schaltfläche [Starten] drücken.</translation>
    </message>
    <message>
        <source>not a regular file</source>
        <translation>keine reguläre Datei</translation>
    </message>
    <message>
        <source>larger than %1 bytes</source>
        <translation>größer als %1 Bytes</translation>
    </message>
    <message>
        <source>the encoding &quot;%1&quot; cannot be read (UTF-8, UTF-16, ISO-8859-1 and windows-1252 can)</source>
        <translation>die Codierung „%1“ kann nicht gelesen werden (UTF-8, UTF-16, ISO-8859-1 und windows-1252 schon)</translation>
    </message>
    <message>
        <source>declares a document type (DTD), which a configuration file never has</source>
        <translation>deklariert einen Dokumenttyp (DTD), den eine Konfigurationsdatei nie hat</translation>
    </message>
    <message>
        <source>refers to an entity that is not declared: %1</source>
        <translation>verweist auf eine nicht deklarierte Entität: %1</translation>
    </message>
    <message>
        <source>%1: the text is not valid %2, the encoding the file is read in</source>
        <translation>%1: der Text ist kein gültiges %2, die Codierung, in der die Datei gelesen wird</translation>
    </message>
    <message>
        <source>%1: the text holds a character the device&apos;s code page does not have</source>
        <translation>%1: der Text enthält ein Zeichen, das die Codepage des Geräts nicht hat</translation>
    </message>
    <message>
        <source>%1: the text holds &amp;#0;, a NUL character, which would end it there</source>
        <translation>%1: der Text enthält &amp;#0;, ein NUL-Zeichen, das ihn dort beenden würde</translation>
    </message>
    <message>
        <source>the device answered with %1 bytes instead of its greeting</source>
        <translation>das Gerät antwortete mit %1 Bytes statt mit seiner Begrüßung</translation>
    </message>
    <message>
        <source>%1: %2. Check the address and that the device is on, then connect again.</source>
        <translation>%1: %2. Adresse prüfen und ob das Gerät eingeschaltet ist, dann erneut verbinden.</translation>
    </message>
    <message>
        <source>The device refused the password: connect again with the device&apos;s password.</source>
        <translation>Das Gerät hat das Passwort abgelehnt: mit dem Passwort des Geräts erneut verbinden.</translation>
    </message>
    <message>
        <source>%1: the device did not ask for the password. Connect again.</source>
        <translation>%1: das Gerät hat nicht nach dem Passwort gefragt. Bitte erneut verbinden.</translation>
    </message>
    <message>
        <source>%1: the device did not ask for the password (%2). Connect again.</source>
        <translation>%1: das Gerät hat nicht nach dem Passwort gefragt (%2). Bitte erneut verbinden.</translation>
    </message>
    <message>
        <source>%1: the device did not answer the password. Connect again.</source>
        <translation>%1: das Gerät hat auf das Passwort nicht geantwortet. Bitte erneut verbinden.</translation>
    </message>
    <message>
        <source>The device&apos;s product information did not arrive. Connect again.</source>
        <translation>Die Produktinformationen des Geräts sind nicht angekommen. Bitte erneut verbinden.</translation>
    </message>
    <message>
        <source>The device&apos;s configuration did not arrive. Connect again.</source>
        <translation>Die Konfiguration des Geräts ist nicht angekommen. Bitte erneut verbinden.</translation>
    </message>
    <message>
        <source>This tool does not configure that device.</source>
        <translation>Dieses Programm konfiguriert dieses Gerät nicht.</translation>
    </message>
    <message>
        <source>Edits on %1 have not been saved.</source>
        <translation>Änderungen in %1 wurden nicht gespeichert.</translation>
    </message>
    <message>
        <source>Saving this configuration would cut the device off:</source>
        <translation>Das Speichern dieser Konfiguration würde das Gerät unerreichbar machen:</translation>
    </message>
    <message>
        <source>Save it anyway?</source>
        <translation>Trotzdem speichern?</translation>
    </message>
    <message>
        <source>Search: no device answered</source>
        <translation>Suche: kein Gerät hat geantwortet</translation>
    </message>
    <message>
        <source>Search: %1 device found</source>
        <translation>Suche: %1 Gerät gefunden</translation>
    </message>
    <message>
        <source>Search: %1 devices found</source>
        <translation>Suche: %1 Geräte gefunden</translation>
    </message>
    <message>
        <source>There was no firmware image to send: choose an image, then Run.</source>
        <translation>Es gab kein Firmware-Image zum Senden: ein Image wählen, dann Starten.</translation>
    </message>
    <message>
        <source>The serial port closed: check the adapter and the cable, then Run again.</source>
        <translation>Die serielle Schnittstelle wurde geschlossen: Adapter und Kabel prüfen, dann erneut Starten.</translation>
    </message>
    <message>
        <source>No ready signal from the boot loader: check the cable, restart the device into its boot loader, then Run again.</source>
        <translation>Kein Bereitschaftssignal vom Bootloader: Kabel prüfen, das Gerät in seinem Bootloader neu starten, dann erneut Starten.</translation>
    </message>
    <message>
        <source>The boot loader did not answer block %1 of %2: Run again.</source>
        <translation>Der Bootloader hat auf Block %1 von %2 nicht geantwortet: erneut Starten.</translation>
    </message>
    <message>
        <source>The boot loader refused block %1 of %2: Run again.</source>
        <translation>Der Bootloader hat Block %1 von %2 abgelehnt: erneut Starten.</translation>
    </message>
    <message>
        <source>The update was stopped before the first block: Run it again before using the device.</source>
        <translation>Das Update wurde vor dem ersten Block abgebrochen: vor dem Einsatz des Geräts erneut Starten.</translation>
    </message>
    <message>
        <source>The update was stopped after block %1 of %2: Run it again before using the device.</source>
        <translation>Das Update wurde nach Block %1 von %2 abgebrochen: vor dem Einsatz des Geräts erneut Starten.</translation>
    </message>
    <message>
        <source>Another update was running: wait for it to end.</source>
        <translation>Ein anderes Update lief: warten, bis es beendet ist.</translation>
    </message>
    <message>
        <source>the device would have no address and answer nobody over Ethernet</source>
        <translation>das Gerät hätte keine Adresse und würde über Ethernet niemandem antworten</translation>
    </message>
    <message>
        <source>a broadcast address; the device would take it and answer nobody over Ethernet</source>
        <translation>eine Broadcast-Adresse; das Gerät würde sie übernehmen und über Ethernet niemandem antworten</translation>
    </message>
    <message>
        <source>a multicast address; the device would take it and answer nobody over Ethernet</source>
        <translation>eine Multicast-Adresse; das Gerät würde sie übernehmen und über Ethernet niemandem antworten</translation>
    </message>
    <message>
        <source>not a subnet mask; the device would reach no network with it</source>
        <translation>keine Subnetzmaske; das Gerät würde damit kein Netz erreichen</translation>
    </message>
    <message>
        <source>sent over Ethernet, the device would refuse every later Ethernet session (only its serial port could configure it again)</source>
        <translation>über Ethernet gesendet, würde das Gerät jede spätere Ethernet-Sitzung ablehnen (nur über seine serielle Schnittstelle wäre es wieder zu konfigurieren)</translation>
    </message>
    <message>
        <source>%1 on %2 (Serial)</source>
        <translation>%1 an %2 (seriell)</translation>
    </message>
    <message>
        <source>%1 at %2 (Ethernet)</source>
        <translation>%1 unter %2 (Ethernet)</translation>
    </message>
    <message>
        <source>Serial %1</source>
        <translation>Seriell %1</translation>
    </message>
    <message>
        <source>Ethernet %1</source>
        <translation>Ethernet %1</translation>
    </message>
    <message>
        <source>Exported to %1</source>
        <translation>Exportiert nach %1</translation>
    </message>
    <message>
        <source>Imported from %1</source>
        <translation>Importiert aus %1</translation>
    </message>
    <message>
        <source>the report could not be written: %1</source>
        <translation>der Bericht konnte nicht geschrieben werden: %1</translation>
    </message>
    <message>
        <source>nothing was saved: the configuration history could not be written (%1)</source>
        <translation>es wurde nichts gespeichert: der Konfigurationsverlauf konnte nicht geschrieben werden (%1)</translation>
    </message>
    <message>
        <source>the device took the configuration, but the history could not record it (%1)</source>
        <translation>das Gerät hat die Konfiguration übernommen, aber der Verlauf konnte sie nicht festhalten (%1)</translation>
    </message>
    <message>
        <source>The configuration history could not be written (%1).
Save to the device without recording it in the history?</source>
        <translation>Der Konfigurationsverlauf konnte nicht geschrieben werden (%1).
Ohne Eintrag in den Verlauf im Gerät speichern?</translation>
    </message>
    <message>
        <source>the history holds no version of the device %1</source>
        <translation>der Verlauf enthält keine Version des Geräts %1</translation>
    </message>
    <message>
        <source>Turn ON the power of the product, or press the RESET button.</source>
        <translation>Schalten Sie die Stromversorgung des Produkts ein oder drücken Sie die RESET-Taste.</translation>
    </message>
    <message>
        <source>3.turn ON the power of the product, or press the RESET button.</source>
        <translation>3.Die Stromversorgung des Produkts einschalten oder die RESET-Taste drücken.</translation>
    </message>
    <message>
        <source>Error! Serial port is in use.</source>
        <translation>Fehler! Die serielle Schnittstelle wird bereits verwendet.</translation>
    </message>
    <message>
        <source>Error! Serial port does not exist.</source>
        <translation>Fehler! Die serielle Schnittstelle existiert nicht.</translation>
    </message>
    <message>
        <source>The session transcript cannot be written; the session goes on without it.</source>
        <translation>Das Sitzungsprotokoll kann nicht geschrieben werden; die Sitzung läuft ohne es weiter.</translation>
    </message>
    <message>
        <source>No response from the device.

  ** Check Point
  -Check the power input
  -Check the communication terminal
  -Connect after the restart of device.</source>
        <translation>Keine Antwort vom Gerät.

  ** Prüfpunkte
  -Stromversorgung prüfen
  -Kommunikationsanschluss prüfen
  -Nach einem Neustart des Geräts verbinden.</translation>
    </message>
    <message>
        <source>Connect after the restart of device.</source>
        <translation>Nach einem Neustart des Geräts verbinden.</translation>
    </message>
    <message>
        <source>Error! [Load product] receive timeout. (serial)</source>
        <translation>Fehler! [Produkt laden] Zeitüberschreitung beim Empfang. (seriell)</translation>
    </message>
    <message>
        <source>Error! [Load product] receive seq error.
(%1/%2)</source>
        <translation>Fehler! [Produkt laden] Folgenummer falsch empfangen.
(%1/%2)</translation>
    </message>
    <message>
        <source>Error! [Load config] receive timeout.(serial)</source>
        <translation>Fehler! [Konfiguration laden] Zeitüberschreitung beim Empfang. (seriell)</translation>
    </message>
    <message>
        <source>Error! [Load config] receive seq error.
(%1/%2)</source>
        <translation>Fehler! [Konfiguration laden] Folgenummer falsch empfangen.
(%1/%2)</translation>
    </message>
    <message>
        <source>Error! [Save config] send timeout. (Serial)</source>
        <translation>Fehler! [Konfiguration speichern] Zeitüberschreitung beim Senden. (seriell)</translation>
    </message>
    <message>
        <source>Error! Ethernet connect failed</source>
        <translation>Fehler! Ethernet-Verbindung fehlgeschlagen</translation>
    </message>
    <message>
        <source>Ethernet connect timeout.</source>
        <translation>Zeitüberschreitung beim Ethernet-Verbinden.</translation>
    </message>
    <message>
        <source>Error! Ethernet receive data timeout</source>
        <translation>Fehler! Zeitüberschreitung beim Empfang über Ethernet</translation>
    </message>
    <message>
        <source>Error! [Load product] receive timeout. (Ethernet)</source>
        <translation>Fehler! [Produkt laden] Zeitüberschreitung beim Empfang. (Ethernet)</translation>
    </message>
    <message>
        <source>Error! [Load product] receive frame error.(Ethernet)</source>
        <translation>Fehler! [Produkt laden] fehlerhafter Rahmen empfangen. (Ethernet)</translation>
    </message>
    <message>
        <source>Error! [Load config] receive timeout. (Ethernet)</source>
        <translation>Fehler! [Konfiguration laden] Zeitüberschreitung beim Empfang. (Ethernet)</translation>
    </message>
    <message>
        <source>Error! [Load config] receive frame error. (Ethernet)</source>
        <translation>Fehler! [Konfiguration laden] fehlerhafter Rahmen empfangen. (Ethernet)</translation>
    </message>
    <message>
        <source>Error! [Save config] send timeout. (Ethernet)</source>
        <translation>Fehler! [Konfiguration speichern] Zeitüberschreitung beim Senden. (Ethernet)</translation>
    </message>
    <message>
        <source>Error! [Load config] receive frame size.</source>
        <translation>Fehler! [Konfiguration laden] zu viele Rahmen empfangen.</translation>
    </message>
    <message>
        <source>Not supported product.
 (Unknown Company.)</source>
        <translation>Nicht unterstütztes Produkt.
 (Unbekannter Hersteller.)</translation>
    </message>
    <message>
        <source>Not supported product.
 (Unknown Product.)</source>
        <translation>Nicht unterstütztes Produkt.
 (Unbekanntes Produkt.)</translation>
    </message>
    <message>
        <source>Not supported firmware version.
Please, using the updated program.

</source>
        <translation>Nicht unterstützte Firmware-Version.
Bitte verwenden Sie das aktualisierte Programm.

</translation>
    </message>
    <message>
        <source>not supported product.
 (Unknown company.)</source>
        <translation>Nicht unterstütztes Produkt.
 (Unbekannter Hersteller.)</translation>
    </message>
    <message>
        <source>not supported product.
 (Unknown Product.)</source>
        <translation>Nicht unterstütztes Produkt.
 (Unbekanntes Produkt.)</translation>
    </message>
    <message>
        <source>Not supported Firmware Version.
Please, using the updated program.

</source>
        <translation>Nicht unterstützte Firmware-Version.
Bitte verwenden Sie das aktualisierte Programm.

</translation>
    </message>
    <message>
        <source>The device did not finish within %1.</source>
        <translation>Das Gerät ist nicht innerhalb von %1 fertig geworden.</translation>
    </message>
    <message>
        <source>the device did not finish within %1</source>
        <translation>das Gerät ist nicht innerhalb von %1 fertig geworden</translation>
    </message>
    <message>
        <source>line %1, column %2: %3</source>
        <translation>Zeile %1, Spalte %2: %3</translation>
    </message>
    <message>
        <source>line %1: %2</source>
        <translation>Zeile %1: %2</translation>
    </message>
    <message>
        <source>the file is not UTF-8 text (save it as CSV in UTF-8)</source>
        <translation>die Datei ist kein UTF-8-Text (als CSV in UTF-8 speichern)</translation>
    </message>
    <message>
        <source>a quoted cell is never closed</source>
        <translation>eine Zelle in Anführungszeichen wird nie geschlossen</translation>
    </message>
    <message>
        <source>text after the closing quote of a quoted cell</source>
        <translation>Text nach dem schließenden Anführungszeichen einer Zelle</translation>
    </message>
    <message>
        <source>a quote inside a cell that does not start with one</source>
        <translation>ein Anführungszeichen in einer Zelle, die nicht mit einem beginnt</translation>
    </message>
    <message>
        <source>no header line (address, then field keys)</source>
        <translation>keine Kopfzeile (address, dann die Schlüssel der Felder)</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is neither address, model, mac nor a field (`show` lists them)</source>
        <translation>&quot;%1&quot; ist weder address, model, mac noch ein Feld (`show` listet sie auf)</translation>
    </message>
    <message>
        <source>%1: this field is only carried, not set</source>
        <translation>%1: dieses Feld wird nur mitgeführt, nicht gesetzt</translation>
    </message>
    <message>
        <source>%1: the same column as column %2</source>
        <translation>%1: dieselbe Spalte wie Spalte %2</translation>
    </message>
    <message>
        <source>no column `address` (each device&apos;s current address)</source>
        <translation>keine Spalte `address` (die aktuelle Adresse jedes Geräts)</translation>
    </message>
    <message>
        <source>%1 cells; the header has %2</source>
        <translation>%1 Zellen; die Kopfzeile hat %2</translation>
    </message>
    <message>
        <source>address: &quot;%1&quot; is not an IPv4 address</source>
        <translation>address: &quot;%1&quot; ist keine IPv4-Adresse</translation>
    </message>
    <message>
        <source>address: %1 is already on line %2</source>
        <translation>address: %1 steht schon in Zeile %2</translation>
    </message>
    <message>
        <source>mac: &quot;%1&quot; is not a MAC address (12:34:56:78:90:AB)</source>
        <translation>mac: &quot;%1&quot; ist keine MAC-Adresse (12:34:56:78:90:AB)</translation>
    </message>
    <message>
        <source>no devices: the header is the only line</source>
        <translation>keine Geräte: die Kopfzeile ist die einzige Zeile</translation>
    </message>
    <message>
        <source>ip: %1 would be the new address of the device on line %2 too</source>
        <translation>ip: %1 wäre auch die neue Adresse des Geräts in Zeile %2</translation>
    </message>
    <message>
        <source>ip: %1 would be the new address of the device on line %2 too (the configuration file&apos;s ip)</source>
        <translation>ip: %1 wäre auch die neue Adresse des Geräts in Zeile %2 (die ip der Konfigurationsdatei)</translation>
    </message>
    <message>
        <source>failed: %1</source>
        <translation>fehlgeschlagen: %1</translation>
    </message>
    <message>
        <source>model differs (%1)</source>
        <translation>anderes Modell (%1)</translation>
    </message>
    <message>
        <source>MAC differs (%1)</source>
        <translation>andere MAC (%1)</translation>
    </message>
    <message>
        <source>another device answered at %1 (MAC %2)</source>
        <translation>ein anderes Gerät antwortete unter %1 (MAC %2)</translation>
    </message>
    <message>
        <source>came back different: %1</source>
        <translation>verändert zurückgekehrt: %1</translation>
    </message>
    <message>
        <source>did not come back within the verify time at %1</source>
        <translation>innerhalb der Prüfzeit nicht unter %1 zurückgekehrt</translation>
    </message>
    <message>
        <source>did not come back within the verify time at %1 (%2)</source>
        <translation>innerhalb der Prüfzeit nicht unter %1 zurückgekehrt (%2)</translation>
    </message>
    <message>
        <source>%1 (limited broadcast)</source>
        <translation>%1 (begrenzter Broadcast)</translation>
    </message>
    <message>
        <source>%1 (broadcast of %2)</source>
        <translation>%1 (Broadcast von %2)</translation>
    </message>
    <message>
        <source>%1 (%2 host)</source>
        <translation>%1 (%2 Host)</translation>
    </message>
    <message>
        <source>%1 (%2 hosts)</source>
        <translation>%1 (%2 Hosts)</translation>
    </message>
    <message>
        <source>%1: %2 sent</source>
        <translation>%1: %2 gesendet</translation>
    </message>
    <message>
        <source>%1: not sent: %2</source>
        <translation>%1: nicht gesendet: %2</translation>
    </message>
    <message>
        <source>%1: %2 sent, %3 not sent (first %4: %5)</source>
        <translation>%1: %2 gesendet, %3 nicht gesendet (zuerst %4: %5)</translation>
    </message>
</context>
<context>
    <name>PageTable</name>
    <message>
        <source>Product Infomation</source>
        <translation>Produktinformationen</translation>
    </message>
    <message>
        <source>Ethernet Config</source>
        <translation>Ethernet-Konfiguration</translation>
    </message>
    <message>
        <source>Serial Config</source>
        <translation>Serielle Konfiguration</translation>
    </message>
    <message>
        <source>Gate Config</source>
        <translation>Gate-Konfiguration</translation>
    </message>
</context>
<context>
    <name>tunewise::ui::AboutDlg</name>
    <message>
        <source>About Quorvel Config Tool</source>
        <translation>Über Quorvel Config Tool</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Copyright (C) Vektaro. All rights reserved.</source>
        <translation>Copyright (C) Vektaro. Alle Rechte vorbehalten.</translation>
    </message>
</context>
<context>
    <name>tunewise::ui::ApplyDialog</name>
    <message>
        <source>Apply to selected devices</source>
        <translation>Auf die ausgewählten Geräte anwenden</translation>
    </message>
    <message>
        <source>Configuration file</source>
        <translation>Konfigurationsdatei</translation>
    </message>
    <message>
        <source>Choose &amp;file...</source>
        <translation>&amp;Datei wählen...</translation>
    </message>
    <message>
        <source>Field to add</source>
        <translation>Hinzuzufügendes Feld</translation>
    </message>
    <message>
        <source>&amp;Add column</source>
        <translation>Spalte &amp;hinzufügen</translation>
    </message>
    <message>
        <source>Values from &amp;CSV...</source>
        <translation>Werte aus &amp;CSV...</translation>
    </message>
    <message>
        <source>&amp;Verify after reboot</source>
        <translation>Nach dem Neustart prü&amp;fen</translation>
    </message>
    <message>
        <source>Devices at &amp;once:</source>
        <translation>Geräte &amp;gleichzeitig:</translation>
    </message>
    <message>
        <source>Change list of each device</source>
        <translation>Änderungen je Gerät</translation>
    </message>
    <message>
        <source>A dry run lists here what each device would change.</source>
        <translation>Ein Probelauf zeigt hier, was sich an jedem Gerät ändern würde.</translation>
    </message>
    <message>
        <source>Address</source>
        <translation>Adresse</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>Fields changed</source>
        <translation>Geänderte Felder</translation>
    </message>
    <message>
        <source>Time (s)</source>
        <translation>Zeit (s)</translation>
    </message>
    <message>
        <source>Results</source>
        <translation>Ergebnisse</translation>
    </message>
    <message>
        <source>Devices done</source>
        <translation>Fertige Geräte</translation>
    </message>
    <message>
        <source>&amp;Dry run</source>
        <translation>P&amp;robelauf</translation>
    </message>
    <message>
        <source>&amp;Run</source>
        <translation>A&amp;usführen</translation>
    </message>
    <message>
        <source>C&amp;ancel</source>
        <translation>A&amp;bbrechen</translation>
    </message>
    <message>
        <source>Save &amp;report...</source>
        <translation>Bericht s&amp;peichern...</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message numerus="yes">
        <source>%n device(s) selected</source>
        <translation>
            <numerusform>%n Gerät ausgewählt</numerusform>
            <numerusform>%n Geräte ausgewählt</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 is not a field</source>
        <translation>%1 ist kein Feld</translation>
    </message>
    <message>
        <source>Rows for devices that are not selected were left out: %1</source>
        <translation>Zeilen für nicht ausgewählte Geräte wurden ausgelassen: %1</translation>
    </message>
    <message>
        <source>Nothing was sent to any device.</source>
        <translation>An kein Gerät wurde etwas gesendet.</translation>
    </message>
    <message>
        <source>values</source>
        <translation>Werte</translation>
    </message>
    <message>
        <source>Devices are being worked on. Stop the run? Saves under way finish first; devices not started are left as they are.</source>
        <translation>Geräte werden gerade bearbeitet. Den Lauf beenden? Laufende Speichervorgänge werden zuerst abgeschlossen; noch nicht begonnene Geräte bleiben, wie sie sind.</translation>
    </message>
</context>
<context>
    <name>tunewise::ui::BackupDialog</name>
    <message>
        <source>Backup selected devices</source>
        <translation>Ausgewählte Geräte sichern</translation>
    </message>
    <message>
        <source>Address</source>
        <translation>Adresse</translation>
    </message>
    <message>
        <source>MAC</source>
        <translation>MAC</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>Version</translation>
    </message>
    <message>
        <source>Time (s)</source>
        <translation>Zeit (s)</translation>
    </message>
    <message>
        <source>Results</source>
        <translation>Ergebnisse</translation>
    </message>
    <message>
        <source>Backup under way</source>
        <translation>Sicherung läuft</translation>
    </message>
    <message>
        <source>&amp;Back up</source>
        <translation>&amp;Sichern</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Each device&apos;s configuration is recorded in the history.</source>
        <translation>Die Konfiguration jedes Geräts wird im Verlauf festgehalten.</translation>
    </message>
    <message>
        <source>The window keeps no history (--no-history): there is nowhere to back up to.</source>
        <translation>Das Fenster führt keinen Verlauf (--no-history): es gibt kein Ziel für die Sicherung.</translation>
    </message>
    <message>
        <source>Devices are being backed up. Stop? Devices under way finish first.</source>
        <translation>Geräte werden gerade gesichert. Beenden? Laufende Geräte werden zuerst abgeschlossen.</translation>
    </message>
</context>
<context>
    <name>tunewise::ui::DeviceList</name>
    <message>
        <source>Select all</source>
        <translation>Alle auswählen</translation>
    </message>
    <message>
        <source>Ethernet IP</source>
        <translation>Ethernet-IP</translation>
    </message>
    <message>
        <source>Model</source>
        <translation>Modell</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>Beschreibung</translation>
    </message>
    <message>
        <source>Another device answers from this address too (%1): a duplicate or factory-default address.</source>
        <translation>Unter dieser Adresse antwortet noch ein Gerät (%1): eine doppelte oder werkseitige Adresse.</translation>
    </message>
</context>
<context>
    <name>tunewise::ui::DialogPrompts</name>
    <message>
        <source>Config XML Files (*.xml);;All Files(*.*) (*)</source>
        <translation>Konfigurations-XML-Dateien (*.xml);;Alle Dateien(*.*) (*)</translation>
    </message>
</context>
<context>
    <name>tunewise::ui::EthernetConf_Dlg</name>
    <message>
        <source>Ethernet IP Config</source>
        <translation>Ethernet-IP-Konfiguration</translation>
    </message>
    <message>
        <source>Unicast Config</source>
        <translation>Unicast-Konfiguration</translation>
    </message>
    <message>
        <source>Telnet Config</source>
        <translation>Telnet-Konfiguration</translation>
    </message>
    <message>
        <source>DHCP</source>
        <translation>DHCP</translation>
    </message>
    <message>
        <source>Disable</source>
        <translation>Aus</translation>
    </message>
    <message>
        <source>Enable</source>
        <translation>Ein</translation>
    </message>
    <message>
        <source>IP</source>
        <translation>IP</translation>
    </message>
    <message>
        <source>Subnet Mask</source>
        <translation>Subnetzmaske</translation>
    </message>
    <message>
        <source>Gateway IP</source>
        <translation>Gateway-IP</translation>
    </message>
    <message>
        <source>UNICAST</source>
        <translation>UNICAST</translation>
    </message>
    <message>
        <source>Destination IP</source>
        <translation>Ziel-IP</translation>
    </message>
    <message>
        <source>Destination Port</source>
        <translation>Ziel-Port</translation>
    </message>
    <message>
        <source>Range %1-%2</source>
        <translation>Bereich %1-%2</translation>
    </message>
    <message>
        <source>Cycle Time</source>
        <translation>Zykluszeit</translation>
    </message>
    <message>
        <source>(unit: sec)</source>
        <translation>(Einheit: s)</translation>
    </message>
    <message>
        <source>WARNING! If Disabled, can not be settings to Ethernet</source>
        <translation>WARNUNG! Wenn ausgeschaltet, ist keine Konfiguration über Ethernet möglich</translation>
    </message>
</context>
<context>
    <name>tunewise::ui::FirmupDlg</name>
    <message>
        <source>From file...</source>
        <translation>Aus Datei...</translation>
    </message>
    <message>
        <source>Firmware Update</source>
        <translation>Firmware-Update</translation>
    </message>
    <message>
        <source>Select Firmware</source>
        <translation>Firmware wählen</translation>
    </message>
    <message>
        <source>Run</source>
        <translation>Starten</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Wait..%1</source>
        <translation>Warten..%1</translation>
    </message>
    <message>
        <source>Wait...%1</source>
        <translation>Warten...%1</translation>
    </message>
    <message>
        <source>Download progress</source>
        <translation>Fortschritt der Übertragung</translation>
    </message>
</context>
<context>
    <name>tunewise::ui::FirmupPrompts</name>
    <message>
        <source>Firmware Files (*.bin);;All Files (*)</source>
        <translation>Firmware-Dateien (*.bin);;Alle Dateien (*)</translation>
    </message>
</context>
<context>
    <name>tunewise::ui::GateConf_Dlg</name>
    <message>
        <source>Ethernet to Serial Gate Config</source>
        <translation>Gate-Konfiguration Ethernet zu Seriell</translation>
    </message>
    <message>
        <source>Gate List</source>
        <translation>Gate-Liste</translation>
    </message>
    <message>
        <source>Port No</source>
        <translation>Port-Nr.</translation>
    </message>
    <message>
        <source>(%1-%2)</source>
        <translation>(%1-%2)</translation>
    </message>
    <message>
        <source>Socket Type</source>
        <translation>Socket-Typ</translation>
    </message>
    <message>
        <source>TCP</source>
        <translation>TCP</translation>
    </message>
    <message>
        <source>UDP</source>
        <translation>UDP</translation>
    </message>
    <message>
        <source>Multi Connect</source>
        <translation>Mehrfachverbindung</translation>
    </message>
    <message>
        <source>Disable</source>
        <translation>Aus</translation>
    </message>
    <message>
        <source>Enable</source>
        <translation>Ein</translation>
    </message>
    <message>
        <source>Multi Switch Timeout</source>
        <translation>Umschalt-Timeout</translation>
    </message>
    <message>
        <source>Range(ms) %1 - %2</source>
        <translation>Bereich(ms) %1 - %2</translation>
    </message>
    <message>
        <source>Frame End</source>
        <translation>Rahmenende</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Typ</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>DataSize</source>
        <translation>Datengröße</translation>
    </message>
    <message>
        <source>TimeWait</source>
        <translation>Wartezeit</translation>
    </message>
    <message>
        <source>EndData</source>
        <translation>Endedaten</translation>
    </message>
    <message>
        <source>Collect the data up to the size that specify.</source>
        <translation>Sammelt die Daten bis zur angegebenen Größe.</translation>
    </message>
    <message>
        <source>Range(Bytes) %1 - %2</source>
        <translation>Bereich(Bytes) %1 - %2</translation>
    </message>
    <message>
        <source>wait until the specified time and collect the data.</source>
        <translation>Wartet die angegebene Zeit und sammelt die Daten.</translation>
    </message>
    <message>
        <source>Unit: HEX</source>
        <translation>Einheit: HEX</translation>
    </message>
    <message>
        <source>specifies the end of the data.[EndData - 3]</source>
        <translation>Legt das Ende der Daten fest.[Endedaten - 3]</translation>
    </message>
    <message>
        <source>specifies the end of the data.[EndData - 2]</source>
        <translation>Legt das Ende der Daten fest.[Endedaten - 2]</translation>
    </message>
    <message>
        <source>specifies the end of the data.[EndData - 1]</source>
        <translation>Legt das Ende der Daten fest.[Endedaten - 1]</translation>
    </message>
    <message>
        <source>specifies the end of the data.[EndData]</source>
        <translation>Legt das Ende der Daten fest.[Endedaten]</translation>
    </message>
    <message>
        <source>%1-Ethernet:%2 ↔ Serial:%3</source>
        <translation>%1-Ethernet:%2 ↔ Seriell:%3</translation>
    </message>
    <message>
        <source>End data, byte %1 of 4</source>
        <translation>Endedaten, Byte %1 von 4</translation>
    </message>
</context>
<context>
    <name>tunewise::ui::HistoryDlg</name>
    <message>
        <source>(first version)</source>
        <translation>(erste Version)</translation>
    </message>
    <message>
        <source>(no field changed)</source>
        <translation>(kein Feld geändert)</translation>
    </message>
    <message>
        <source>History of %1</source>
        <translation>Verlauf von %1</translation>
    </message>
    <message>
        <source>Versions</source>
        <translation>Versionen</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Zeit</translation>
    </message>
    <message>
        <source>Made by</source>
        <translation>Erstellt von</translation>
    </message>
    <message>
        <source>Fields changed</source>
        <translation>Geänderte Felder</translation>
    </message>
    <message>
        <source>&amp;Changes on the pages:</source>
        <translation>Ä&amp;nderungen auf den Seiten:</translation>
    </message>
    <message>
        <source>&amp;Load into pages</source>
        <translation>In die Seiten &amp;laden</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Reading the history...</source>
        <translation>Verlauf wird gelesen...</translation>
    </message>
    <message>
        <source>Choose a version to see what it changes on the pages.</source>
        <translation>Eine Version wählen, um zu sehen, was sie auf den Seiten ändert.</translation>
    </message>
    <message>
        <source>The pages hold this version.</source>
        <translation>Die Seiten enthalten diese Version.</translation>
    </message>
</context>
<context>
    <name>tunewise::ui::InfoDlg</name>
    <message>
        <source>Device Infomation</source>
        <translation>Geräteinformationen</translation>
    </message>
    <message>
        <source>&amp;Copy</source>
        <translation>&amp;Kopieren</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Device information</source>
        <translation>Geräteinformationen</translation>
    </message>
</context>
<context>
    <name>tunewise::ui::Ipv4AddressEdit</name>
    <message>
        <source>%1, byte %2 of %3</source>
        <translation>%1, Byte %2 von %3</translation>
    </message>
</context>
<context>
    <name>tunewise::ui::MultiKDR_userconfigDlg</name>
    <message>
        <source>Device Search</source>
        <translation>Gerätesuche</translation>
    </message>
    <message>
        <source>Serial</source>
        <translation>Seriell</translation>
    </message>
    <message>
        <source>Ethernet</source>
        <translation>Ethernet</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Suchen</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>Verbinden</translation>
    </message>
    <message>
        <source>Load</source>
        <translation>Laden</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>FirmUp</source>
        <translation>Firmware</translation>
    </message>
    <message>
        <source>Device  List</source>
        <translation>Geräteliste</translation>
    </message>
    <message>
        <source>Searching the devices.</source>
        <translation>Sucht nach Geräten.</translation>
    </message>
    <message>
        <source>Connect to the select device.</source>
        <translation>Verbindet mit dem gewählten Gerät.</translation>
    </message>
    <message>
        <source>Load Configuration of the selected device.</source>
        <translation>Lädt die Konfiguration des gewählten Geräts.</translation>
    </message>
    <message>
        <source>Save Configuration of the selected device.</source>
        <translation>Speichert die Konfiguration im gewählten Gerät.</translation>
    </message>
    <message>
        <source>F/W Update the select device.</source>
        <translation>Aktualisiert die Firmware des gewählten Geräts.</translation>
    </message>
    <message>
        <source>Device Infomation.</source>
        <translation>Geräteinformationen.</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>&amp;Schließen</translation>
    </message>
    <message>
        <source>&amp;About Quorvel Tool</source>
        <translation>Ü&amp;ber Quorvel Tool</translation>
    </message>
    <message>
        <source>Disconnect to the select device.</source>
        <translation>Trennt die Verbindung zum gewählten Gerät.</translation>
    </message>
    <message>
        <source>connect to the select device.</source>
        <translation>Verbindet mit dem gewählten Gerät.</translation>
    </message>
    <message>
        <source>INFO</source>
        <translation>INFO</translation>
    </message>
    <message>
        <source>%1; the probe went to %2</source>
        <translation>%1; die Suchanfrage ging an %2</translation>
    </message>
    <message>
        <source>%1; the probe went to:
%2</source>
        <translation>%1; die Suchanfrage ging an:
%2</translation>
    </message>
    <message>
        <source>Search addresses</source>
        <translation>Suchadressen</translation>
    </message>
    <message>
        <source>Serial port</source>
        <translation>Serielle Schnittstelle</translation>
    </message>
    <message>
        <source>Device address</source>
        <translation>Geräteadresse</translation>
    </message>
    <message>
        <source>Progress</source>
        <translation>Fortschritt</translation>
    </message>
    <message>
        <source>Device list</source>
        <translation>Geräteliste</translation>
    </message>
    <message>
        <source>Configuration pages</source>
        <translation>Konfigurationsseiten</translation>
    </message>
    <message>
        <source>&amp;History...</source>
        <translation>&amp;Verlauf...</translation>
    </message>
</context>
<context>
    <name>tunewise::ui::ProductInfo_Dlg</name>
    <message>
        <source>Null.</source>
        <translation>Leer.</translation>
    </message>
    <message>
        <source>Product Infomation</source>
        <translation>Produktinformationen</translation>
    </message>
    <message>
        <source>Product setting</source>
        <translation>Produkteinstellungen</translation>
    </message>
    <message>
        <source>Model</source>
        <translation>Modell</translation>
    </message>
    <message>
        <source>Company</source>
        <translation>Hersteller</translation>
    </message>
    <message>
        <source>Ethernet MAC</source>
        <translation>Ethernet-MAC</translation>
    </message>
    <message>
        <source>Serial No.</source>
        <translation>Seriennr.</translation>
    </message>
    <message>
        <source>Firmware Ver</source>
        <translation>Firmware-Version</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>Beschreibung</translation>
    </message>
    <message>
        <source>Change</source>
        <translation>Ändern</translation>
    </message>
    <message>
        <source>Login Password</source>
        <translation>Anmeldepasswort</translation>
    </message>
    <message>
        <source>LoadFile</source>
        <translation>Datei laden</translation>
    </message>
    <message>
        <source>SaveFile</source>
        <translation>Datei speichern</translation>
    </message>
    <message>
        <source>Load Configuration File</source>
        <translation>Konfigurationsdatei laden</translation>
    </message>
    <message>
        <source>Save Configuration File</source>
        <translation>Konfigurationsdatei speichern</translation>
    </message>
</context>
<context>
    <name>tunewise::ui::SearchAddressEdit</name>
    <message>
        <source>local broadcast</source>
        <translation>lokaler Broadcast</translation>
    </message>
    <message>
        <source>Where Search looks: addresses and ranges such as 10.0.0.0/24, separated by commas or spaces. Empty: the local broadcast.</source>
        <translation>Wo die Suche sucht: Adressen und Bereiche wie 10.0.0.0/24, durch Kommas oder Leerzeichen getrennt. Leer: der lokale Broadcast.</translation>
    </message>
</context>
<context>
    <name>tunewise::ui::SerialConf_Dlg</name>
    <message>
        <source>Serial Config</source>
        <translation>Serielle Konfiguration</translation>
    </message>
    <message>
        <source>Serial Port</source>
        <translation>Serielle Schnittstelle</translation>
    </message>
    <message>
        <source>Bps</source>
        <translation>Bit/s</translation>
    </message>
    <message>
        <source>Data-bit</source>
        <translation>Datenbits</translation>
    </message>
    <message>
        <source>7-bit</source>
        <translation>7 Bit</translation>
    </message>
    <message>
        <source>8-bit</source>
        <translation>8 Bit</translation>
    </message>
    <message>
        <source>Parity-bit</source>
        <translation>Parität</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Keine</translation>
    </message>
    <message>
        <source>Even</source>
        <translation>Gerade</translation>
    </message>
    <message>
        <source>Odd</source>
        <translation>Ungerade</translation>
    </message>
    <message>
        <source>Stop-bit</source>
        <translation>Stoppbits</translation>
    </message>
    <message>
        <source>1-bit</source>
        <translation>1 Bit</translation>
    </message>
    <message>
        <source>Tx-Delay</source>
        <translation>Sendeverzögerung</translation>
    </message>
    <message>
        <source>Range: %1-%2</source>
        <translation>Bereich: %1-%2</translation>
    </message>
    <message>
        <source>(unit: ms)</source>
        <translation>(Einheit: ms)</translation>
    </message>
    <message>
        <source>Serial%1</source>
        <translation>Seriell%1</translation>
    </message>
</context>
<context>
    <name>tunewise::ui::ValuesTable</name>
    <message>
        <source>Values per device</source>
        <translation>Werte je Gerät</translation>
    </message>
    <message>
        <source>Address</source>
        <translation>Adresse</translation>
    </message>
</context>
</TS>
