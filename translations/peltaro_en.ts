<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="it_IT">
<context>
    <name>CaseChart</name>
    <message>
        <source>Atteso dalle covariate</source>
        <translation>Expected from the covariates</translation>
    </message>
</context>
<context>
    <name>ChartImageFile</name>
    <message>
        <source>impossibile disegnare l&apos;immagine</source>
        <translation>cannot draw the picture</translation>
    </message>
    <message>
        <source>impossibile codificare l&apos;immagine</source>
        <translation>cannot encode the picture</translation>
    </message>
</context>
<context>
    <name>ControlDataFile</name>
    <message>
        <source>Dati numerici non validi</source>
        <translation>Invalid numeric data</translation>
    </message>
</context>
<context>
    <name>CoreTexts</name>
    <message>
        <source>PELTARO_it.EXE: Verificare le dissociazioni negli studi su casi singoli</source>
        <translation>PELTARO_it.EXE: Testing for dissociations in single-case studies</translation>
    </message>
    <message>
        <source>Visualizzatore dei risultati: </source>
        <translation>Results viewer: </translation>
    </message>
    <message>
        <source>Media del campione di controllo al Test X:</source>
        <translation>Mean of the control sample on Test X:</translation>
    </message>
    <message>
        <source>Deviazione standard del campione di controllo al Test X:</source>
        <translation>Standard deviation of the control sample on Test X:</translation>
    </message>
    <message>
        <source>Media del campione di controllo al Test Y:</source>
        <translation>Mean of the control sample on Test Y:</translation>
    </message>
    <message>
        <source>Deviazione standard del campione di controllo al Test Y:</source>
        <translation>Standard deviation of the control sample on Test Y:</translation>
    </message>
    <message>
        <source>Correlazione tra il test X ed il test Y nel campione di controllo:</source>
        <translation>Correlation between test X and test Y in the control sample:</translation>
    </message>
    <message>
        <source>Numerosità del campione di controllo:</source>
        <translation>Size of the control sample:</translation>
    </message>
    <message>
        <source>Punteggio del soggetto al test X:</source>
        <translation>Patient&apos;s score on test X:</translation>
    </message>
    <message>
        <source>Punteggio del soggetto al test Y:</source>
        <translation>Patient&apos;s score on test Y:</translation>
    </message>
    <message>
        <source>Note:</source>
        <translation>Notes:</translation>
    </message>
    <message>
        <source>test per il deficit</source>
        <translation>test for a deficit</translation>
    </message>
    <message>
        <source>test bayesiano per il deficit</source>
        <translation>Bayesian test for a deficit</translation>
    </message>
    <message>
        <source>test della differenza non standardizzata</source>
        <translation>unstandardized difference test</translation>
    </message>
    <message>
        <source>test rivisto della differenza standardizzata</source>
        <translation>revised standardized difference test</translation>
    </message>
    <message>
        <source>test bayesiano della discrepanza</source>
        <translation>Bayesian discrepancy test</translation>
    </message>
    <message>
        <source>Errore di input</source>
        <translation>Input error</translation>
    </message>
    <message>
        <source>I dati non sono stati inseriti in questo campo.</source>
        <translation>No data have been entered in this field.</translation>
    </message>
    <message>
        <source>Inserire solo dati numerici.</source>
        <translation>Enter numeric data only.</translation>
    </message>
    <message>
        <source>Le deviazioni standard devono avere un valore positivo.</source>
        <translation>Standard deviations must be positive.</translation>
    </message>
    <message>
        <source>La correlazione deve avere valore da -1.0 a 1.0. </source>
        <translation>The correlation must lie between -1.0 and 1.0. </translation>
    </message>
    <message>
        <source>Il calore per la numerosità del campione deve essere un numero intero maggiore di 2.</source>
        <translation>The size of the sample must be a whole number greater than 2.</translation>
    </message>
    <message>
        <source>La lunghezza massima di un dato è di 6 caratteri.</source>
        <translation>Maximum length of input is 6 characters.</translation>
    </message>
</context>
<context>
    <name>ErrorTexts</name>
    <message>
        <source>permesso negato</source>
        <translation>permission denied</translation>
    </message>
    <message>
        <source>operazione non permessa</source>
        <translation>operation not permitted</translation>
    </message>
    <message>
        <source>spazio esaurito sul dispositivo</source>
        <translation>no space left on the device</translation>
    </message>
    <message>
        <source>quota del disco superata</source>
        <translation>disk quota exceeded</translation>
    </message>
    <message>
        <source>file troppo grande</source>
        <translation>file too large</translation>
    </message>
    <message>
        <source>file system di sola lettura</source>
        <translation>read-only file system</translation>
    </message>
    <message>
        <source>file o cartella inesistente</source>
        <translation>no such file or folder</translation>
    </message>
    <message>
        <source>un elemento del percorso non è una cartella</source>
        <translation>a part of the path is not a folder</translation>
    </message>
    <message>
        <source>è una cartella</source>
        <translation>is a folder</translation>
    </message>
    <message>
        <source>nome del file troppo lungo</source>
        <translation>file name too long</translation>
    </message>
    <message>
        <source>il file esiste già</source>
        <translation>the file already exists</translation>
    </message>
    <message>
        <source>errore di input/output</source>
        <translation>input/output error</translation>
    </message>
    <message>
        <source>file in uso</source>
        <translation>file in use</translation>
    </message>
    <message>
        <source>dispositivo o risorsa occupati</source>
        <translation>device or resource busy</translation>
    </message>
    <message>
        <source>troppi collegamenti simbolici</source>
        <translation>too many symbolic links</translation>
    </message>
    <message>
        <source>troppi file aperti</source>
        <translation>too many open files</translation>
    </message>
    <message>
        <source>troppi file aperti nel sistema</source>
        <translation>too many open files in the system</translation>
    </message>
    <message>
        <source>memoria insufficiente</source>
        <translation>out of memory</translation>
    </message>
    <message>
        <source>Impossibile salvare «%1»: %2</source>
        <translation>Cannot save “%1”: %2</translation>
    </message>
</context>
<context>
    <name>Help</name>
    <message>
        <source>&amp;?</source>
        <translation>&amp;?</translation>
    </message>
    <message>
        <source>&amp;Manuale</source>
        <translation>&amp;Manual</translation>
    </message>
    <message>
        <source>&amp;Che cos&apos;è?</source>
        <translation>&amp;What&apos;s this?</translation>
    </message>
    <message>
        <source>&amp;Informazioni su PELTARO...</source>
        <translation>&amp;About PELTARO...</translation>
    </message>
    <message>
        <source>Media dei controlli al test X: qualsiasi numero.</source>
        <translation>Controls&apos; mean on test X: any number.</translation>
    </message>
    <message>
        <source>Deviazione standard dei controlli al test X: maggiore di 0.</source>
        <translation>Controls&apos; standard deviation on test X: greater than 0.</translation>
    </message>
    <message>
        <source>Media dei controlli al test Y: qualsiasi numero.</source>
        <translation>Controls&apos; mean on test Y: any number.</translation>
    </message>
    <message>
        <source>Deviazione standard dei controlli al test Y: maggiore di 0.</source>
        <translation>Controls&apos; standard deviation on test Y: greater than 0.</translation>
    </message>
    <message>
        <source>Correlazione tra X e Y nei controlli: strettamente tra -1 e 1.</source>
        <translation>Correlation between X and Y in the controls: strictly between -1 and 1.</translation>
    </message>
    <message>
        <source>Numero dei controlli: un intero maggiore di 2.</source>
        <translation>Number of controls: a whole number greater than 2.</translation>
    </message>
    <message>
        <source>Punteggio del paziente al test X, nella scala dei controlli.</source>
        <translation>Patient&apos;s score on test X, on the controls&apos; scale.</translation>
    </message>
    <message>
        <source>Punteggio del paziente al test Y, nella scala dei controlli.</source>
        <translation>Patient&apos;s score on test Y, on the controls&apos; scale.</translation>
    </message>
    <message>
        <source>Al massimo 6 caratteri; Invio calcola (Alt+%1).</source>
        <translation>At most 6 characters; Enter computes (Alt+%1).</translation>
    </message>
    <message>
        <source>Per due compiti su scale diverse: confronta le differenze tra punti z (scelta predefinita).</source>
        <translation>For two tasks on different scales: compares differences between z scores (the default).</translation>
    </message>
    <message>
        <source>Per due compiti nella stessa unità di misura: confronta le differenze grezze.</source>
        <translation>For two tasks in the same unit of measurement: compares raw differences.</translation>
    </message>
    <message>
        <source>Esegue i test e aggiunge il rapporto nella finestra dei risultati (Invio).</source>
        <translation>Runs the tests and adds the report to the results window (Enter).</translation>
    </message>
    <message>
        <source>Svuota le caselle e la nota e cancella il file dei dati dei controlli.</source>
        <translation>Empties the inputs and the notes and deletes the controls&apos; data file.</translation>
    </message>
    <message>
        <source>Chiude il programma (Ctrl+Q).</source>
        <translation>Closes the program (Ctrl+Q).</translation>
    </message>
    <message>
        <source>Calcola la potenza dei test e la numerosità dei controlli necessaria.</source>
        <translation>Computes the power of the tests and the number of controls needed.</translation>
    </message>
    <message>
        <source>Manuale (F1), che cos&apos;è (Maiusc+F1), informazioni sul programma.</source>
        <translation>Manual (F1), what&apos;s this (Shift+F1), about the program.</translation>
    </message>
    <message>
        <source>Frequentista (la scelta predefinita) o bayesiano, con intervalli credibili calcolati per simulazione Monte Carlo.</source>
        <translation>Frequentist (the default) or Bayesian, with credible intervals computed by Monte Carlo simulation.</translation>
    </message>
    <message>
        <source>Iterazioni Monte Carlo del metodo bayesiano: da 10000 a 10000000.</source>
        <translation>Monte Carlo iterations of the Bayesian method: 10000 to 10000000.</translation>
    </message>
    <message>
        <source>Seme della simulazione: lo stesso seme dà le stesse cifre.</source>
        <translation>Seed of the simulation: the same seed gives the same digits.</translation>
    </message>
    <message>
        <source>Distribuzione a priori del test bayesiano della discrepanza.</source>
        <translation>Prior distribution of the Bayesian discrepancy test.</translation>
    </message>
    <message>
        <source>Ferma il calcolo bayesiano senza rapporto (Esc).</source>
        <translation>Stops the Bayesian computation without a report (Esc).</translation>
    </message>
    <message>
        <source>Salva tutto il testo in un file (Ctrl+S).</source>
        <translation>Saves the whole text to a file (Ctrl+S).</translation>
    </message>
    <message>
        <source>Torna al foglio di lavoro (Esc).</source>
        <translation>Goes back to the worksheet (Esc).</translation>
    </message>
    <message>
        <source>Rimette i risultati cancellati (Ctrl+Z).</source>
        <translation>Puts back the cleared results (Ctrl+Z).</translation>
    </message>
    <message>
        <source>Rimette i dati tolti da «Cancella Dati» (Ctrl+Z).</source>
        <translation>Puts back the data removed by “Clear Data” (Ctrl+Z).</translation>
    </message>
    <message>
        <source>Svuota la finestra dei risultati; «Annulla» o Ctrl+Z li rimette.</source>
        <translation>Empties the results window; “Undo” or Ctrl+Z puts the results back.</translation>
    </message>
    <message>
        <source>Covariate del caso (metodo bayesiano): il paziente è confrontato con i controlli di pari covariate.</source>
        <translation>The case&apos;s covariates (Bayesian method): the patient is compared with controls of the same covariate values.</translation>
    </message>
</context>
<context>
    <name>PageFrame</name>
    <message>
        <source>Pagina %1 di %2</source>
        <translation>Page %1 of %2</translation>
    </message>
    <message>
        <source>Stampato il %1 alle %2</source>
        <translation>Printed on %1 at %2</translation>
    </message>
</context>
<context>
    <name>Printing</name>
    <message>
        <source>Impossibile avviare il lavoro di stampa</source>
        <translation>Cannot start the print job</translation>
    </message>
    <message>
        <source>La stampante non ha potuto iniziare una nuova pagina</source>
        <translation>The printer could not start a new page</translation>
    </message>
    <message>
        <source>Il lavoro di stampa non è riuscito</source>
        <translation>The print job failed</translation>
    </message>
    <message>
        <source>La stampante %1 non è raggiungibile: %2</source>
        <translation>The printer %1 cannot be reached: %2</translation>
    </message>
    <message>
        <source>La stampante %1 non accetta lavori</source>
        <translation>The printer %1 does not accept jobs</translation>
    </message>
    <message>
        <source>La stampante %1 è ferma</source>
        <translation>The printer %1 is stopped</translation>
    </message>
    <message>
        <source>Non è stata scelta alcuna stampante predefinita</source>
        <translation>No default printer has been chosen</translation>
    </message>
    <message>
        <source>Impossibile preparare il lavoro di stampa: %1</source>
        <translation>Cannot prepare the print job: %1</translation>
    </message>
    <message>
        <source>La stampante %1 ha rifiutato il lavoro: %2</source>
        <translation>The printer %1 refused the job: %2</translation>
    </message>
</context>
<context>
    <name>QtPlatform</name>
    <message>
        <source>Salva con nome</source>
        <translation>Save As</translation>
    </message>
    <message>
        <source>Stampa</source>
        <translation>Print</translation>
    </message>
</context>
<context>
    <name>ResultsPdf</name>
    <message>
        <source>Esportato il %1 alle %2</source>
        <translation>Exported on %1 at %2</translation>
    </message>
    <message>
        <source>impossibile avviare il PDF</source>
        <translation>cannot start the PDF</translation>
    </message>
    <message>
        <source>impossibile iniziare una nuova pagina del PDF</source>
        <translation>cannot start a new page of the PDF</translation>
    </message>
</context>
<context>
    <name>SaveNames</name>
    <message>
        <source>Il file «%1» esiste già.
Sostituirlo?</source>
        <translation>The file “%1” already exists.
Replace it?</translation>
    </message>
</context>
<context>
    <name>ScorePlausibility</name>
    <message>
        <source>Attenzione: il %1 dista più di %2 deviazioni standard dalla media del campione di controllo (forse un errore di battitura?).</source>
        <translation>Warning: the %1 is more than %2 standard deviations from the mean of the control sample (a typing slip?).</translation>
    </message>
</context>
<context>
    <name>peltaro::AboutBox</name>
    <message>
        <source>%1, versione %2 (%3)</source>
        <translation>%1, version %2 (%3)</translation>
    </message>
    <message>
        <source>Informazioni su PELTARO</source>
        <translation>About PELTARO</translation>
    </message>
    <message>
        <source>Versione %1, data della versione %2</source>
        <translation>Version %1, released on %2</translation>
    </message>
    <message>
        <source>Licenza: software proprietario, tutti i diritti riservati. Non è stata ancora concessa alcuna licenza di copia, modifica o distribuzione.</source>
        <translation>Licence: proprietary software, all rights reserved. No licence to copy, modify or distribute it has been granted yet.</translation>
    </message>
    <message>
        <source>Librerie usate:</source>
        <translation>Libraries used:</translation>
    </message>
    <message>
        <source>Qt %1 (Core, GUI, Widgets, Print Support, SVG): GNU LGPL versione 3</source>
        <translation>Qt %1 (Core, GUI, Widgets, Print Support, SVG): GNU LGPL version 3</translation>
    </message>
    <message>
        <source>Qt Charts %1: GNU GPL versione 3</source>
        <translation>Qt Charts %1: GNU GPL version 3</translation>
    </message>
    <message>
        <source>Per citare il programma in una relazione:</source>
        <translation>To cite the program in a report:</translation>
    </message>
    <message>
        <source>C&amp;opia la riga</source>
        <translation>C&amp;opy the line</translation>
    </message>
    <message>
        <source>&amp;Chiudi</source>
        <translation>&amp;Close</translation>
    </message>
    <message>
        <source>Riga copiata negli appunti.</source>
        <translation>Line copied to the clipboard.</translation>
    </message>
</context>
<context>
    <name>peltaro::CaseChartPanels</name>
    <message>
        <source>Test %1</source>
        <translation>Test %1</translation>
    </message>
    <message>
        <source>IC 95% (effetto)</source>
        <translation>95% CI (effect)</translation>
    </message>
    <message>
        <source>Controlli</source>
        <translation>Controls</translation>
    </message>
    <message>
        <source>Soglia deficit</source>
        <translation>Deficit threshold</translation>
    </message>
    <message>
        <source>Paziente</source>
        <translation>Patient</translation>
    </message>
    <message>
        <source>Punteggio z (test %1)</source>
        <translation>z score (test %1)</translation>
    </message>
    <message>
        <source>Densità</source>
        <translation>Density</translation>
    </message>
    <message>
        <source>dissociazione forte</source>
        <translation>strong dissociation</translation>
    </message>
    <message>
        <source>dissociazione classica</source>
        <translation>classical dissociation</translation>
    </message>
    <message>
        <source>nessuna dissociazione</source>
        <translation>no dissociation</translation>
    </message>
    <message>
        <source>Piano X-Y in punti z: %1</source>
        <translation>X-Y plane in z units: %1</translation>
    </message>
    <message>
        <source>Classica (deficit X)</source>
        <translation>Classical (deficit on X)</translation>
    </message>
    <message>
        <source>Classica (deficit Y)</source>
        <translation>Classical (deficit on Y)</translation>
    </message>
    <message>
        <source>Forte</source>
        <translation>Strong</translation>
    </message>
    <message>
        <source>Controlli: ellisse al 95%</source>
        <translation>Controls: 95% ellipse</translation>
    </message>
    <message>
        <source>Paziente: (%1; %2)</source>
        <translation>Patient: (%1; %2)</translation>
    </message>
    <message>
        <source>Test X (punti z)</source>
        <translation>Test X (z units)</translation>
    </message>
    <message>
        <source>Test Y (punti z)</source>
        <translation>Test Y (z units)</translation>
    </message>
</context>
<context>
    <name>peltaro::ControlSamplesMenu</name>
    <message>
        <source>Campioni di controllo</source>
        <translation>Control samples</translation>
    </message>
    <message>
        <source>&amp;Elimina</source>
        <translation>&amp;Delete</translation>
    </message>
    <message>
        <source>Es&amp;porta</source>
        <translation>E&amp;xport</translation>
    </message>
    <message>
        <source>Cartella non leggibile: %1</source>
        <translation>Folder not readable: %1</translation>
    </message>
    <message>
        <source>(nessun campione salvato)</source>
        <translation>(no sample saved)</translation>
    </message>
    <message>
        <source>Danneggiato: %1</source>
        <translation>Damaged: %1</translation>
    </message>
    <message>
        <source>&amp;Salva campione...</source>
        <translation>&amp;Save sample...</translation>
    </message>
    <message>
        <source>&amp;Importa...</source>
        <translation>&amp;Import...</translation>
    </message>
    <message>
        <source>Il campione di controllo «%1» non c&apos;è più.</source>
        <translation>The control sample “%1” is no longer there.</translation>
    </message>
    <message>
        <source>Esiste già un campione di controllo «%1». Sostituirlo?</source>
        <translation>A control sample “%1” exists already. Replace it?</translation>
    </message>
    <message>
        <source>Impossibile salvare il campione «%1» in «%2»: %3</source>
        <translation>Cannot save the sample “%1” in “%2”: %3</translation>
    </message>
    <message>
        <source>Eliminare il campione di controllo «%1»?</source>
        <translation>Delete the control sample “%1”?</translation>
    </message>
    <message>
        <source>Elimina</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>Impossibile eliminare «%1»: %2</source>
        <translation>Cannot delete “%1”: %2</translation>
    </message>
    <message>
        <source>Campioni di controllo (*.csv);;Tutti i file (*)</source>
        <translation>Control samples (*.csv);;All files (*)</translation>
    </message>
    <message>
        <source>Impossibile leggere «%1»: %2</source>
        <translation>Cannot read “%1”: %2</translation>
    </message>
    <message>
        <source>Il campione non è stato importato: %1</source>
        <translation>The sample was not imported: %1</translation>
    </message>
</context>
<context>
    <name>peltaro::CovariateWindow</name>
    <message>
        <source>Covariate</source>
        <translation>Covariates</translation>
    </message>
    <message>
        <source>&amp;Numero di covariate:</source>
        <translation>&amp;Number of covariates:</translation>
    </message>
    <message>
        <source>Nome</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Media dei controlli</source>
        <translation>Controls&apos; mean</translation>
    </message>
    <message>
        <source>DS dei controlli</source>
        <translation>Controls&apos; SD</translation>
    </message>
    <message>
        <source>Valore del paziente</source>
        <translation>Patient&apos;s value</translation>
    </message>
    <message>
        <source>Nome della covariata %1</source>
        <translation>Name of covariate %1</translation>
    </message>
    <message>
        <source>Correlazioni nel campione di controllo (triangolo inferiore; la diagonale vale 1):</source>
        <translation>Correlations in the control sample (lower triangle; the diagonal is 1):</translation>
    </message>
    <message>
        <source>La correlazione tra X e Y del foglio di lavoro.</source>
        <translation>The correlation between X and Y of the worksheet.</translation>
    </message>
    <message>
        <source>Avviso</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>&amp;Annulla</source>
        <translation>&amp;Cancel</translation>
    </message>
    <message>
        <source>%1: media dei controlli</source>
        <translation>%1: controls&apos; mean</translation>
    </message>
    <message>
        <source>%1: DS dei controlli</source>
        <translation>%1: controls&apos; SD</translation>
    </message>
    <message>
        <source>%1: valore del paziente</source>
        <translation>%1: patient&apos;s value</translation>
    </message>
    <message>
        <source>La correlazione r(%1, %2) deve essere compresa tra -1 e 1 (estremi esclusi).</source>
        <translation>The correlation r(%1, %2) must lie between -1 and 1 (both excluded).</translation>
    </message>
    <message>
        <source>La matrice delle correlazioni non è definita positiva: le correlazioni della riga di %1 non sono compatibili con quelle delle righe precedenti.</source>
        <translation>The correlation matrix is not positive definite: the correlations in the row of %1 are not compatible with those of the rows above it.</translation>
    </message>
    <message>
        <source>Da completare: %1.</source>
        <translation>Still to be given: %1.</translation>
    </message>
    <message>
        <source>Nessuna covariata: il paziente è confrontato con tutti i controlli.</source>
        <translation>No covariates: the patient is compared with all the controls.</translation>
    </message>
    <message>
        <source>I punteggi attesi richiedono i dati del campione di controllo nel foglio di lavoro:
%1</source>
        <translation>The expected scores need the control sample&apos;s data in the worksheet:
%1</translation>
    </message>
    <message>
        <source>Punteggi attesi nei controlli con le covariate del paziente: X = %1 (DS condizionata = %2), Y = %3 (DS condizionata = %4)</source>
        <translation>Expected scores of controls with the patient&apos;s covariates: X = %1 (conditional SD = %2), Y = %3 (conditional SD = %4)</translation>
    </message>
    <message>
        <source>Punteggi z condizionati del paziente: X = %1, Y = %2</source>
        <translation>Patient&apos;s conditional z scores: X = %1, Y = %2</translation>
    </message>
</context>
<context>
    <name>peltaro::ManualWindow</name>
    <message>
        <source>PELTARO_it: manuale</source>
        <translation>PELTARO_it: manual</translation>
    </message>
</context>
<context>
    <name>peltaro::MethodChoice</name>
    <message>
        <source>Il numero di iterazioni deve essere un numero intero compreso tra 10000 e 10000000.</source>
        <translation>The number of iterations must be a whole number from 10000 to 10000000.</translation>
    </message>
    <message>
        <source>Il seme deve essere un numero intero compreso tra 0 e 18446744073709551615.</source>
        <translation>The seed must be a whole number from 0 to 18446744073709551615.</translation>
    </message>
    <message>
        <source>Metod&amp;o:</source>
        <translation>Meth&amp;od:</translation>
    </message>
    <message>
        <source>Frequentista</source>
        <translation>Frequentist</translation>
    </message>
    <message>
        <source>Bayesiano</source>
        <translation>Bayesian</translation>
    </message>
    <message>
        <source>&amp;Iterazioni:</source>
        <translation>&amp;Iterations:</translation>
    </message>
    <message>
        <source>Se&amp;me:</source>
        <translation>S&amp;eed:</translation>
    </message>
    <message>
        <source>A &amp;priori:</source>
        <translation>&amp;Prior:</translation>
    </message>
    <message>
        <source>calibrata</source>
        <translation>calibrated</translation>
    </message>
    <message>
        <source>standard</source>
        <translation>standard</translation>
    </message>
    <message>
        <source>Distribuzione a priori</source>
        <translation>Prior distribution</translation>
    </message>
    <message>
        <source>Avanzamento del calcolo</source>
        <translation>Progress of the computation</translation>
    </message>
    <message>
        <source>Interrompi</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>Inserire solo un numero intero.</source>
        <translation>Enter a whole number only.</translation>
    </message>
    <message>
        <source>Co&amp;variate...</source>
        <translation>Co&amp;variates...</translation>
    </message>
    <message>
        <source>nessuna covariata</source>
        <translation>no covariates</translation>
    </message>
    <message>
        <source>1 covariata</source>
        <translation>1 covariate</translation>
    </message>
    <message>
        <source>%1 covariate</source>
        <translation>%1 covariates</translation>
    </message>
</context>
<context>
    <name>peltaro::PowerWindow</name>
    <message>
        <source>Potenza e numerosità dei controlli</source>
        <translation>Power and number of controls</translation>
    </message>
    <message>
        <source> (simulato)</source>
        <translation> (simulated)</translation>
    </message>
    <message>
        <source>&amp;Test:</source>
        <translation>&amp;Test:</translation>
    </message>
    <message>
        <source>Scarto att&amp;eso al test Y (DS):</source>
        <translation>Expected de&amp;viation on test Y (SD):</translation>
    </message>
    <message>
        <source>Correla&amp;zione tra X e Y nei controlli:</source>
        <translation>Correlation &amp;between X and Y in the controls:</translation>
    </message>
    <message>
        <source>&amp;DS dei controlli al test X:</source>
        <translation>Controls&apos; SD on test &amp;X:</translation>
    </message>
    <message>
        <source>DS dei controlli al test &amp;Y:</source>
        <translation>Controls&apos; SD on test &amp;Y:</translation>
    </message>
    <message>
        <source>&amp;Alfa:</source>
        <translation>&amp;Alpha:</translation>
    </message>
    <message>
        <source>C&amp;ode:</source>
        <translation>Tai&amp;ls:</translation>
    </message>
    <message>
        <source>Rep&amp;liche:</source>
        <translation>Repl&amp;icates:</translation>
    </message>
    <message>
        <source>Se&amp;me:</source>
        <translation>See&amp;d:</translation>
    </message>
    <message>
        <source>&amp;Numerosità dei controlli (N):</source>
        <translation>&amp;Number of controls (N):</translation>
    </message>
    <message>
        <source>o &amp;potenza desiderata:</source>
        <translation>or target &amp;power:</translation>
    </message>
    <message>
        <source>secondo il test</source>
        <translation>as the test has it</translation>
    </message>
    <message>
        <source>una coda</source>
        <translation>one-tailed</translation>
    </message>
    <message>
        <source>due code</source>
        <translation>two-tailed</translation>
    </message>
    <message>
        <source>Potenza in funzione di N</source>
        <translation>Power as a function of N</translation>
    </message>
    <message>
        <source>Avanzamento della simulazione</source>
        <translation>Progress of the simulation</translation>
    </message>
    <message>
        <source>&amp;Calcola</source>
        <translation>&amp;Calculate</translation>
    </message>
    <message>
        <source>&amp;Interrompi</source>
        <translation>&amp;Stop</translation>
    </message>
    <message>
        <source>Copia nei &amp;risultati</source>
        <translation>Copy to &amp;results</translation>
    </message>
    <message>
        <source>C&amp;hiudi</source>
        <translation>Cl&amp;ose</translation>
    </message>
    <message>
        <source>&amp;Scarto atteso al test X (DS):</source>
        <translation>&amp;Expected deviation on test X (SD):</translation>
    </message>
    <message>
        <source>&amp;Scarto atteso (DS):</source>
        <translation>&amp;Expected deviation (SD):</translation>
    </message>
    <message>
        <source>predefinite: %1</source>
        <translation>default: %1</translation>
    </message>
    <message>
        <source>La numerosità dei controlli deve essere un numero intero da %1 a %2.</source>
        <translation>The number of controls must be a whole number from %1 to %2.</translation>
    </message>
    <message>
        <source>Le repliche devono essere un numero intero da %1 a %2.</source>
        <translation>The replicates must be a whole number from %1 to %2.</translation>
    </message>
    <message>
        <source>Il seme deve essere un numero intero da 0 a 18446744073709551615.</source>
        <translation>The seed must be a whole number from 0 to 18446744073709551615.</translation>
    </message>
    <message>
        <source>Lo scarto atteso deve essere un numero da -100 a 100.</source>
        <translation>The expected deviation must be a number from -100 to 100.</translation>
    </message>
    <message>
        <source>La correlazione deve avere un valore compreso tra -1 e 1, estremi esclusi.</source>
        <translation>The correlation must lie between -1 and 1, both excluded.</translation>
    </message>
    <message>
        <source>Le deviazioni standard devono avere un valore positivo.</source>
        <translation>Standard deviations must be positive.</translation>
    </message>
    <message>
        <source>La potenza desiderata deve avere un valore compreso tra 0 e 1, estremi esclusi.</source>
        <translation>The target power must lie between 0 and 1, both excluded.</translation>
    </message>
    <message>
        <source>Alfa deve avere un valore maggiore di 0 e non superiore a %1.</source>
        <translation>Alpha must be greater than 0 and not above %1.</translation>
    </message>
    <message>
        <source>Simulazione in corso...</source>
        <translation>Simulating...</translation>
    </message>
    <message>
        <source>Simulazione interrotta: nessun risultato.</source>
        <translation>Simulation stopped: no result.</translation>
    </message>
    <message>
        <source>Potenza</source>
        <translation>Power</translation>
    </message>
    <message>
        <source>Limite</source>
        <translation>Limit</translation>
    </message>
    <message>
        <source>Obiettivo</source>
        <translation>Target</translation>
    </message>
    <message>
        <source>Risposta</source>
        <translation>Answer</translation>
    </message>
    <message>
        <source>Numero di controlli (N)</source>
        <translation>Number of controls (N)</translation>
    </message>
</context>
<context>
    <name>peltaro::SaveSampleDialog</name>
    <message>
        <source>Salva campione</source>
        <translation>Save sample</translation>
    </message>
    <message>
        <source>Il nome con cui il campione compare nel menu «Campioni di controllo»</source>
        <translation>The name under which the sample appears in the menu “Control samples”</translation>
    </message>
    <message>
        <source>Una descrizione libera: la batteria, la fascia d&apos;età, la fonte dei dati</source>
        <translation>A free description: the battery, the age band, the source of the data</translation>
    </message>
    <message>
        <source>&amp;Nome:</source>
        <translation>&amp;Name:</translation>
    </message>
    <message>
        <source>&amp;Descrizione:</source>
        <translation>&amp;Description:</translation>
    </message>
    <message>
        <source>&amp;Salva</source>
        <translation>&amp;Save</translation>
    </message>
    <message>
        <source>&amp;Annulla</source>
        <translation>&amp;Cancel</translation>
    </message>
    <message>
        <source>Il nome del campione non può essere vuoto.</source>
        <translation>The sample's name cannot be empty.</translation>
    </message>
</context>
<context>
    <name>peltaro::TfrmCaseChart</name>
    <message>
        <source>Salva &amp;immagine...</source>
        <translation>Save &amp;image...</translation>
    </message>
    <message>
        <source>Grafico del caso: </source>
        <translation>Case chart: </translation>
    </message>
    <message>
        <source>grafico</source>
        <translation>chart</translation>
    </message>
    <message>
        <source>Immagini (*.png *.svg)</source>
        <translation>Images (*.png *.svg)</translation>
    </message>
</context>
<context>
    <name>peltaro::TfrmTemplate</name>
    <message>
        <source>Impossibile leggere «%1»: %2</source>
        <translation>Cannot read “%1”: %2</translation>
    </message>
    <message>
        <source>Uscita dal programma?</source>
        <translation>Exit the program?</translation>
    </message>
    <message>
        <source>Questo programma accompagna un articolo che i suoi autori hanno pubblicato nel 2005 su una rivista scientifica. Il programma verifica se la discrepanza tra i punteggi che un paziente ha ottenuto in due compiti differisce in modo significativo dalla discrepanza che si osserva in un gruppo di controllo. Fornisce inoltre una stima puntuale di quanto sia anomala la discrepanza dell&apos;individuo, vale a dire la percentuale stimata della popolazione che mostrerebbe una discrepanza più ampia di quella del paziente. L&apos;utente sceglie il test da applicare facendo clic sul pulsante corrispondente. Se non si sceglie diversamente, viene applicato il test delle differenze standardizzate rivisto; in caso di dubbio, si consiglia di leggere l&apos;articolo, che offre una guida alla scelta del test più adatto. Infine, il programma verifica se il profilo dei punteggi del paziente soddisfa i criteri per una dissociazione classica o per una dissociazione forte; questi criteri rivisti si fondano sui criteri che gli stessi autori avevano proposto per la prima volta nel 2003. I dati del campione di controllo (medie, deviazioni standard, correlazione e numerosità) vengono salvati nel file peltaro_it.txt: accanto al programma o, per un programma installato nel sistema, nella cartella dei dati dell&apos;utente (~/.local/share/peltaro_it). Il programma li rilegge quando l&apos;analisi viene ripetuta con altri soggetti, così che non occorra inserirli di nuovo per ogni paziente valutato rispetto allo stesso campione. Per inserire nuovi dati normativi, fare clic su &quot;Cancella Dati&quot;. Un sentito ringraziamento va al traduttore per la traduzione italiana del programma.</source>
        <translation>This program accompanies an article that its authors published in 2005 in a scientific journal. The program tests whether the discrepancy between a patient&apos;s scores on two tasks differs significantly from the discrepancies observed in a control group. It also gives a point estimate of how abnormal the individual&apos;s discrepancy is, that is, the estimated percentage of the population that would show a larger discrepancy than the patient. The user chooses the test by clicking its button. Unless another is chosen, the revised standardized difference test is applied; when in doubt, read the article, which offers guidance on the choice of the most suitable test. Finally, the program tests whether the patient&apos;s pattern of scores meets the criteria for a classical or a strong dissociation; these revised criteria build on the criteria that the same authors first proposed in 2003. The control sample&apos;s data (means, standard deviations, correlation and size) are saved in the file peltaro_it.txt: beside the program or, for a program installed in the system, in the user&apos;s data folder (~/.local/share/peltaro_it). The program reads them back when the analysis is repeated with other patients, so that they need not be entered again for every patient assessed against the same sample. To enter new normative data, click &quot;Clear Data&quot;.</translation>
    </message>
    <message>
        <source>Scegli...</source>
        <translation>Choose...</translation>
    </message>
    <message>
        <source>Test delle differenze &amp;standardizzate - rivisto</source>
        <translation>Revised &amp;standardized difference test</translation>
    </message>
    <message>
        <source>Test delle differenze &amp;non standardizzate</source>
        <translation>&amp;Unstandardized difference test</translation>
    </message>
    <message>
        <source>Avviso</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>&amp;Calcola</source>
        <translation>&amp;Compute</translation>
    </message>
    <message>
        <source>Cancella &amp;Dati</source>
        <translation>Clear &amp;Data</translation>
    </message>
    <message>
        <source>&amp;Esci</source>
        <translation>E&amp;xit</translation>
    </message>
    <message>
        <source>&amp;?</source>
        <translation>&amp;?</translation>
    </message>
    <message>
        <source>&amp;Annulla</source>
        <translation>U&amp;ndo</translation>
    </message>
    <message>
        <source>Po&amp;tenza...</source>
        <translation>Po&amp;wer...</translation>
    </message>
    <message>
        <source>Campioni di
contro&amp;llo</source>
        <translation>Control
samp&amp;les</translation>
    </message>
    <message>
        <source>Campioni di controllo</source>
        <translation>Control samples</translation>
    </message>
    <message>
        <source>I campioni di controllo salvati: sceglierne uno riempie i dati del campione di controllo; salvare, eliminare, importare o esportare un campione</source>
        <translation>The saved control samples: choosing one fills in the control sample's data; save, delete, import or export a sample</translation>
    </message>
</context>
<context>
    <name>peltaro::TfrmTemplateResults</name>
    <message>
        <source>&amp;Salva l&apos;Output</source>
        <translation>&amp;Save Output</translation>
    </message>
    <message>
        <source>Ca&amp;ncella i Risultati</source>
        <translation>&amp;Clear Results</translation>
    </message>
    <message>
        <source>&amp;Ritorna al foglio di lavoro</source>
        <translation>&amp;Return to Worksheet</translation>
    </message>
    <message>
        <source>&amp;Esci</source>
        <translation>E&amp;xit</translation>
    </message>
    <message>
        <source>&amp;Opzioni di stampa</source>
        <translation>&amp;Print Options</translation>
    </message>
    <message>
        <source>S&amp;tampa tutto</source>
        <translation>Print &amp;all</translation>
    </message>
    <message>
        <source>Se&amp;lezione di stampa</source>
        <translation>Print se&amp;lection</translation>
    </message>
    <message>
        <source>&amp;Stampa...</source>
        <translation>&amp;Print...</translation>
    </message>
    <message>
        <source>Esporta in &amp;PDF...</source>
        <translation>Export to P&amp;DF...</translation>
    </message>
    <message>
        <source>&amp;Visualizza</source>
        <translation>&amp;View</translation>
    </message>
    <message>
        <source>&amp;Grafico del caso</source>
        <translation>&amp;Case chart</translation>
    </message>
    <message>
        <source>&amp;Annulla</source>
        <translation>U&amp;ndo</translation>
    </message>
    <message>
        <source>risultati</source>
        <translation>results</translation>
    </message>
    <message>
        <source>Uscita dal programma?</source>
        <translation>Exit the program?</translation>
    </message>
    <message>
        <source>Non è stato selezionato alcun testo.</source>
        <translation>No text has been selected.</translation>
    </message>
    <message>
        <source>Salvare i risultati prima di uscire?</source>
        <translation>Save the results before exiting?</translation>
    </message>
    <message>
        <source>Risultati</source>
        <translation>Results</translation>
    </message>
</context>
</TS>
