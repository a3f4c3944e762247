/*
 * Builds a Tellico collection as XML bytes in memory, for tests that read such files. The text is
 * fixed except for two slots filled by the caller: the title of entry 4 and the one embedded
 * picture. Entry 1 is richly filled, with repeated values, a two-column cast table, fields defined
 * by the user and markup inside texts. The other entries are sparse and each isolates one
 * condition, such as a picture name without a picture or an entry without a title. The function
 * keeps no state, so equal arguments give equal bytes.
 */
#include "tests/exchange/collection/TellicoEveryField.h"

namespace vorna::test {

// longTitle goes into the XML as it stands, so it must be UTF-8 with characters such as & and <
// already escaped. back may hold arbitrary bytes because it is stored as base64, but its image
// element always says JPEG, 4 by 4. That element is the only one: alien.png, rodaje.png and
// fuera.png are named by entries and have no data here. Likewise entries 1 and 2 are both marked
// as loaned, while the single loan record refers to entry 1, so entry 2 has no known borrower.
QByteArray everyFieldXml(const QByteArray &longTitle, const QByteArray &back)
{
    // The literal starts right at the XML declaration, since nothing may come before it, not even
    // a line break. Texts with markup are escaped twice: the XML parser turns "se&amp;ntilde;al"
    // into "se&ntilde;al", and only a second, HTML step yields "señal". The plot ends in "a < b
    // &c" after the first step, which looks like markup but is neither a tag nor an entity. The
    // third cast row has an empty second column, an actor without a role. Editing the text must
    // not introduce a closing parenthesis followed by a double quote, which would end the literal.
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE tellico PUBLIC "-//Robby Stephenson/DTD Tellico V11.0//EN" "http://periapsis.org/tellico/dtd/v11/tellico.dtd">
<tellico xmlns="http://periapsis.org/tellico/" syntaxVersion="11">
 <collection title="Mis películas" type="3">
  <fields>
   <field flags="8" title="Título" category="General" format="1" type="1" name="title" i18n="true"/>
   <field flags="2" title="Año de producción" category="General" format="4" type="6" name="year" i18n="true"/>
   <field flags="7" title="Género" category="General" format="0" type="1" name="genre" i18n="true"/>
   <field flags="3" title="Reparto" category="Reparto" format="2" type="8" name="cast" i18n="true">
    <prop name="columns">2</prop>
    <prop name="column1">Actor/Actriz</prop>
    <prop name="column2">Papel</prop>
   </field>
   <field flags="0" title="Sinopsis" category="Sinopsis" format="4" type="2" name="plot" i18n="true"/>
   <field flags="0" title="Comentarios" category="Comentarios" format="4" type="2" name="comments" i18n="true"/>
   <field flags="0" title="Ubicación" category="Personal" format="4" type="1" name="ubicacion"/>
   <field flags="0" title="Notas de la edición" category="Personal" format="4" type="2" name="notas-edicion"/>
   <field flags="0" title="En 4K" category="Personal" format="4" type="4" name="en-4k"/>
   <field flags="0" title="Carátula trasera" category="Carátula trasera" format="4" type="10" name="trasera"/>
   <field flags="0" title="Otra foto" category="Otra foto" format="4" type="10" name="foto"/>
   <field flags="7" title="Etiquetas" category="Personal" format="4" type="1" name="etiqueta"/>
  </fields>
  <entry id="1">
   <title>Alien, el octavo pasajero</title>
   <medium>DVD</medium>
   <year>1979</year>
   <certification>R (USA)</certification>
   <genres>
    <genre>Ciencia ficción</genre>
    <genre>Terror</genre>
   </genres>
   <region>Region 2</region>
   <nationalitys>
    <nationality>EE. UU.</nationality>
    <nationality>Reino Unido</nationality>
   </nationalitys>
   <format>PAL</format>
   <casts>
    <cast>
     <column>Sigourney Weaver</column>
     <column>Ripley</column>
    </cast>
    <cast>
     <column>Tom Skerritt</column>
     <column>Dallas</column>
    </cast>
    <cast>
     <column>Yaphet Kotto</column>
     <column></column>
    </cast>
   </casts>
   <directors>
    <director>Ridley Scott</director>
   </directors>
   <producers>
    <producer>Gordon Carroll</producer>
    <producer>David Giler</producer>
   </producers>
   <writers>
    <writer>Dan O'Bannon</writer>
   </writers>
   <composers>
    <composer>Jerry Goldsmith</composer>
   </composers>
   <studios>
    <studio>20th Century Fox</studio>
   </studios>
   <languages>
    <language>Español</language>
    <language>Inglés</language>
   </languages>
   <subtitles>
    <subtitle>Español</subtitle>
   </subtitles>
   <audio-tracks>
    <audio-track>Dolby Digital 5.1</audio-track>
   </audio-tracks>
   <running-time>117</running-time>
   <aspect-ratios>
    <aspect-ratio>2.35:1</aspect-ratio>
   </aspect-ratios>
   <widescreen>true</widescreen>
   <color>Color</color>
   <directors-cut>true</directors-cut>
   <plot>La nave &lt;i&gt;Nostromo&lt;/i&gt; recibe una se&amp;ntilde;al.&lt;br/&gt;Nadie oye tus gritos &amp;amp; nadie &amp;quot;vuelve&amp;quot; &amp;#8212; ni &amp;#x2014;.&lt;br/&gt;&lt;br/&gt;Tercera línea: a &lt; b &amp;c</plot>
   <rating>5</rating>
   <pur_date>2004-05-01</pur_date>
   <gift>true</gift>
   <pur_price>12,95 €</pur_price>
   <loaned>true</loaned>
   <keywords>
    <keyword>espacio</keyword>
    <keyword>clásico</keyword>
   </keywords>
   <cover>alien.png</cover>
   <comments>Edición de coleccionista.&lt;br/&gt;Caja &lt;b&gt;metálica&lt;/b&gt;.</comments>
   <ubicacion>Estante 3</ubicacion>
   <notas-edicion>Disco 1: película&lt;br/&gt;Disco 2: extras</notas-edicion>
   <en-4k>true</en-4k>
   <trasera>alien-trasera.jpeg</trasera>
   <foto>rodaje.png</foto>
   <etiquetas>
    <etiqueta>favorita</etiqueta>
    <etiqueta>Halloween</etiqueta>
   </etiquetas>
   <id>1</id>
   <cdate>2004-05-01</cdate>
   <mdate>2024-01-02</mdate>
  </entry>
  <entry id="2">
   <title>Blade Runner</title>
   <year>1982</year>
   <loaned>true</loaned>
  </entry>
  <entry id="3">
   <title>Sin foto</title>
   <cover>fuera.png</cover>
  </entry>
  <entry id="4">
   <title>)"
        + longTitle + R"(</title>
  </entry>
  <entry id="5">
   <year>1927</year>
   <plot>Sin título.</plot>
  </entry>
  <images>
   <image format="JPEG" id="alien-trasera.jpeg" width="4" height="4">)"
        + back.toBase64() + R"(</image>
  </images>
  <borrowers>
   <borrower name="Ana" uid="a1">
    <loan uid="l1" entryRef="1" loanDate="2024-05-01"/>
   </borrower>
  </borrowers>
 </collection>
</tellico>
)";
}

} // namespace vorna::test
